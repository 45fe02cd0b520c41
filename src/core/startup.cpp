/*
 * Turns the command line and the process environment into startup options. Environment variables
 * give the first values and command-line options override them. Then the settings file is loaded,
 * the server override applied, and the address and required keys checked. takeValue reads an
 * option's value in either the "--name=value" or the "--name value" form.
 */
#include "startup.h"

#include <QUrl>

namespace {
const QString kDefaultSettings = QStringLiteral(":/zor/defaults.ini");

bool takeValue(const QStringList &args, int *i, const QString &name, QString *value,
               QString *error)
{
    const QString &arg = args.at(*i);
    if (arg.startsWith(name + QLatin1Char('='))) {
        *value = arg.mid(name.size() + 1);
        return true;
    }
    // In the separate form the value is the next argument; advancing i makes the caller's loop
    // skip it.
    if (*i + 1 >= args.size()) {
        *error = QStringLiteral("option %1 needs a value").arg(name);
        return false;
    }
    *value = args.at(++*i);
    return true;
}
} // namespace

bool readStartupOptions(const QStringList &arguments, const QProcessEnvironment &environment,
                        StartupOptions *options, QString *error)
{
    QString settingsFile = environment.value(QStringLiteral("ZOR_SETTINGS"));
    QString server = environment.value(QStringLiteral("ZOR_SERVER_URL"));
    // Starts at 1 to skip the program name. A later option overwrites an earlier one and the
    // environment's value.
    for (int i = 1; i < arguments.size(); ++i) {
        // Arguments not starting with "-" are ignored, and "-platform" and "-style" arguments are
        // let through unchecked.
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options->showHelp = true;
        } else if (arg.startsWith(QLatin1String("--server"))) {
            if (!takeValue(arguments, &i, QStringLiteral("--server"), &server, error))
                return false;
        } else if (arg.startsWith(QLatin1String("--settings"))) {
            if (!takeValue(arguments, &i, QStringLiteral("--settings"), &settingsFile, error))
                return false;
        } else if (arg.startsWith(QLatin1Char('-')) && !arg.startsWith(QLatin1String("-platform"))
                   && !arg.startsWith(QLatin1String("-style"))) {
            *error = QStringLiteral("unknown option %1 (see --help)").arg(arg);
            return false;
        }
    }
    // Help needs no settings, so this returns before anything is loaded or checked.
    if (options->showHelp)
        return true;

    if (!Config::load(settingsFile.isEmpty() ? kDefaultSettings : settingsFile, &options->config,
                      error))
        return false;
    options->config.setServerKey(ConfigKey::serverBaseUrl);

    // The override replaces the file's address before the check, so a bad --server value fails
    // there.
    if (!server.isEmpty())
        options->config.set(ConfigKey::serverBaseUrl, server);
    const QUrl url(options->config.string(ConfigKey::serverBaseUrl), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        *error = QStringLiteral("server address \"%1\" is not an http or https URL")
                     .arg(options->config.string(ConfigKey::serverBaseUrl));
        return false;
    }
    // Each of these three keys must be non-empty; the first missing one is named in the error.
    for (const QString &key : {ConfigKey::appKey, ConfigKey::appConstant, ConfigKey::aesKey}) {
        if (options->config.string(key).isEmpty()) {
            *error = QStringLiteral("settings lack %1").arg(key);
            return false;
        }
    }
    return true;
}

QString startupUsage()
{
    return QStringLiteral(
        "Usage: zor [--server URL] [--settings FILE]\n"
        "  --server URL     address of the department's web service (also ZOR_SERVER_URL)\n"
        "  --settings FILE  settings file to use instead of the built-in defaults "
        "(also ZOR_SETTINGS)\n");
}

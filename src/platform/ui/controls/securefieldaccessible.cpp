/*
 * Shows accessibility a secure TextField as a password edit: its value comes from the field's
 * shown text, its description falls back to the placeholder, and its state follows the read-only
 * flag. create() hands this interface out only for secure fields.
 */
#include "platform/ui/controls/securefieldaccessible.h"

#include "platform/ui/controls/textfield.h"

SecureFieldAccessible::SecureFieldAccessible(TextField *field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{}

TextField *SecureFieldAccessible::field() const
{
    // The constructor only ever takes a TextField, so this downcast holds.
    return static_cast<TextField *>(widget());
}

QString SecureFieldAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return field()->shownText();
    QString text = QAccessibleWidget::text(t);
    if (text.isEmpty() && t == QAccessible::Description)
        text = field()->placeholderText();
    return text;
}

QAccessible::State SecureFieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.passwordEdit = true;
    state.readOnly = field()->isReadOnly();
    state.editable = !state.readOnly;
    return state;
}

QAccessibleInterface *SecureFieldAccessible::create(const QString &className, QObject *object)
{
    // Any other class, or a TextField not in secure mode, gets null and keeps its ordinary
    // interface.
    if (className != QLatin1String("TextField"))
        return nullptr;
    auto *field = qobject_cast<TextField *>(object);
    return field && field->isSecureTextEntry() ? new SecureFieldAccessible(field) : nullptr;
}

#pragma once

#include <QString>

// Every folder the application makes is its user's alone (0700): its data, documents,
// caches, settings and what it keeps inside them.
namespace PrivateFolder {

// Makes `path` and every missing folder above it with the owner's rights alone, and narrows
// `path` itself when an earlier run left it open to others. False when it cannot be made or
// narrowed.
bool make(const QString &path);

} // namespace PrivateFolder

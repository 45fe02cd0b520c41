#pragma once

#include <QByteArrayView>

// The structure of a picture file, read without decoding it. Qt's JPEG reader gives the part
// of a cut-short file that it could decode, the rest grey, and only warns: whether a file is
// whole is decided here, from its markers and chunks.
namespace PictureStructure {

// Whether `file` holds its whole picture: a JPEG's markers lead from its start through its
// segments and scans to its end marker (bytes after that, as some cameras append, do not
// count), a PNG's chunks from its signature to its end chunk. A file of any other type is
// left to its reader: true.
bool isWhole(QByteArrayView file);

} // namespace PictureStructure

#pragma once

#include <QByteArrayView>

// The structure of a picture file, read without decoding it. Qt's JPEG reader gives the part
// of a cut-short file that it could decode, the rest grey, and only warns; its GIF and BMP
// readers give the part they could read without a word (the rest black, or colour 0, once read
// through BoundedImage::readCleared()): whether a file is whole is decided here, from its
// markers, chunks, blocks and header.
namespace PictureStructure {

// Whether `file` holds its whole picture: a JPEG's markers lead from its start through its
// segments and scans to its end marker (bytes after that, as some cameras append, do not
// count), a PNG's chunks from its signature to its end chunk, a GIF's blocks from its screen
// and colours through its extensions and images to its trailer (bytes after it do not count
// either); a BMP holds its pixels from where its header places them (never before the end of
// its headers, masks and colours): every row when uncompressed, runs of colour through every
// row or to their end code (as Qt's reader follows them), the declared size of an embedded
// JPEG or PNG (none declared is left to its reader). A file of any other type, or a BMP with
// a header of a kind not known here, is left to its reader: true.
bool isWhole(QByteArrayView file);

} // namespace PictureStructure

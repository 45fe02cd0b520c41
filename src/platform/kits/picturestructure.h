#pragma once

#include <QByteArray>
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
// its headers and masks, nor after its colours but where they are cut short so): every row
// when uncompressed, runs of colour through every row or to their end code (as Qt's reader
// follows them), the declared size of an embedded JPEG or PNG (none declared is left to its
// reader). A file of any other type, or a BMP with a header of a kind not known here, is left
// to its reader: true.
bool isWhole(QByteArrayView file);

// The bytes to give Qt's reader for `file`, so that every pixel shows what the file says or
// colour 0 of its colours, never what memory held: its colour tables completed
// (withWholeColourTables()), then its runs of colour ended (withRunsEnded()).
QByteArray forReader(const QByteArray &file);

// `file` with every colour table that its pixels can index past made whole, the colours past
// its own its colour 0 (black where it has none), which Qt's readers show otherwise as white,
// as transparent or from the pixels: a BMP whose pixels start inside the colours its header
// makes the reader take (a table of 4 where none is declared at 8 bits a pixel, 16 under the
// core header) gets the rest before its pixels; every table of a GIF its 256 colours, an
// image without any a table of black; a PNG's palette of one colour at one bit a pixel its
// second (at 2, 4 and 8 bits Qt shows an index past the palette as index 0); the first
// picture of an icon or a cursor, a bitmap read indexed, as many colours as its pixels index
// (an embedded PNG as a PNG). Any other file is given as it is.
QByteArray withWholeColourTables(const QByteArray &file);

// Whether `file` is a BMP whose pixels are runs of colour (RLE8 or RLE4), under a header whose
// compression Qt's reader reads (of 40, 64, 108 or 124 bytes).
bool isRunLengthBmp(QByteArrayView file);

// Where Qt's reader ends the runs of run-length BMP `file` (as isWhole() follows them): just
// past the last byte of them it reads, or -1 when the file ends before they do, or is no
// run-length BMP.
qsizetype endOfRuns(QByteArrayView file);

// The bytes to give Qt's reader for `file`. Where the runs of a run-length BMP end inside a
// code (a literal run, the colour of a run, a move), the reader takes what it could not read
// from whatever its own variables held, and draws it. Zeros after the file end any such code,
// its missing pixels colour 0 (as pixels that no code writes), and end each row after it;
// then an end code, read in step ("0 1"), or out of step after the end of a row ("0 0"), one
// pixel of colour 0 ("1 0") and the end code: the reader ends there, never past the bytes.
// Runs that end before the file does never reach them. Any other file is given as it is.
QByteArray withRunsEnded(const QByteArray &file);

} // namespace PictureStructure

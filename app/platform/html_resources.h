#pragma once
// What every HTML document of the program may load: its own "idx:N"
// pictures and pictures under the program's folders, nothing else. Qt's
// default loader opens any local path a text names (a device, a fifo, a
// file of gigabytes), and texts come from files, cells and language files,
// so no document of the program falls back to it.
#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

class TImageList;

// The answer for a resource of the type that a document names: for an
// image an "idx:" picture of the list (when there is one), a regular file
// under the program's or the user's data folder, else a small blank image
// (an empty answer would make Qt read the name as a path); an empty answer
// for anything else.
QVariant ProgramResource(int type, const QUrl& name, const TImageList* images);

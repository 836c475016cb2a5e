#pragma once
#include <QString>

class QWidget;

namespace ui {

// The file the user picks to open, empty when the dialog is dismissed.
// `filter` is written as pairs "Name|patterns" joined by "|", the patterns
// separated by ";" ("Bmp|*.bmp", "All (*.jpg;*.jpeg)|*.jpg;*.jpeg|...").
QString OpenFileName(QWidget* parent, const QString& filter, const QString& folder);

// The same filter in Qt's form ("Bmp (*.bmp);;...").
QString qtFileFilter(const QString& filter);

// Test support: while the message boxes are scripted, file dialogs are not
// shown either; each takes the next queued path, or none.
class FileDialogScript {
public:
    static void queue(const QString& path);
    static void clear();
};

} // namespace ui

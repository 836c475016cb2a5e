#pragma once
// The printers of this machine and the program's current printer.
//
// Printers are the CUPS destinations (through Qt's printer information, or
// the `lpstat` command when Qt finds none) followed by the local printers:
// files or devices named in the program folder's "Impressoras.ini", one
// "NAME=path" per line, for roll printers on a port without a CUPS queue.
//
// The program has one current printer for its reports and receipts, chosen
// in the program and kept for the run. The machine's own default printer is
// read, never changed.
#include <QFuture>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPair>
#include <QString>
#include <QStringList>

namespace print {

// The CUPS destinations and default are read once, when first needed, and
// kept for the run. The read can start in the background at the program's
// start: the returned future ends when the list is there (at once when it
// already is). A later need waits for a read under way.
QFuture<void> readSystemPrintersInBackground();
// Waits for a read under way: the application calls it before it is torn
// down, so that no read outlives what it reads through.
void waitForSystemPrintersRead();
// Drops the kept CUPS list: the next need reads it again.
void forgetSystemPrinters();

// Every installed printer name, CUPS destinations first, then the local
// printers in the order of their file.
QStringList installedPrinters();
// Whether a printer of that name (compared exactly) is installed.
bool isInstalled(const QString& name);

// The PDF file, offered beside the installed printers: a print to it is
// written as a new file into the program folder's "pdf".
QString pdfPrinterName();
QString pdfFolder();
// The installed printers followed by the PDF file (when its folder can be
// made): what a print may be sent to.
QStringList printChoices();

// The machine's default printer: the CUPS default destination; when none is
// set, the first installed printer; empty when there is no printer at all.
QString systemDefaultPrinter();

// The program's current printer (empty until one is chosen). Process-wide.
QString currentPrinter();
void setCurrentPrinter(const QString& name);

// ---------------------------------------------------------- local printers
struct LocalPrinter {
    QString name;
    QString target;  // absolute path of the file or device
};
// Replaces the local printers.
void setLocalPrinters(const QList<LocalPrinter>& printers);
QList<LocalPrinter> localPrinters();
// Reads the local printers from a file of "NAME=path" lines; relative paths
// are taken in `baseFolder`. A missing file changes nothing; false then.
bool loadLocalPrinters(const QString& file, const QString& baseFolder);
// The file or device of a local printer (names compared without regard to
// case and outer blanks); empty when the name is not a local printer.
QString localPrinterTarget(const QString& name);

// ---------------------------------------------------------- paper
// The paper of a printer: its default page size, A4 when unknown.
QPageSize paperSize(const QString& printer);
// The orientation the program last gave the printers (portrait at start).
QPageLayout::Orientation printerOrientation();
void setPrinterOrientation(QPageLayout::Orientation orientation);

// ---------------------------------------------------------- test support
// Replaces the CUPS side (the installed destinations and the default) with
// fixed values; `enable` false returns to the real CUPS.
void overrideSystemPrinters(bool enable, const QStringList& names = {}, const QString& defaultName = {});

} // namespace print

#pragma once
#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace shell {

class TFormDazivid;
class TRAWPrinter;
class TDiskCaps;

// The hub's printers: the installed printers and the program's current
// printer, the printer choice window, the report text output, and the file
// helpers of the printing and exporting screens (copy, zip).
class Printers {
public:
    explicit Printers(TFormDazivid& hub);
    ~Printers();
    Printers(const Printers&) = delete;
    Printers& operator=(const Printers&) = delete;

    // The paper of the current printer into the paper settings (mm).
    void StorePrinterPaperSize();
    // Mode "F": the line and a line break to the report text file; any other
    // mode: one line on the raw printer `PrintDos`.
    void WriteOutputLine(const QString& mode, const QString& line);
    // The report text file of WriteOutputLine: opened (created or emptied)
    // and closed by its callers.
    bool OpenReportTextFile(const QString& path);
    void CloseReportTextFile();
    // The machine's default printer becomes the current printer; its name
    // is kept in `NomeImpressoraPadrao`.
    void CheckInstalledPrinters();
    bool CheckPrinterInstalled();
    // The printer at `ImpressoraNova` (-1: the machine's default) becomes
    // the program's current printer.
    void ApplyChosenPrinter();
    void LoadPrinterNames();
    void RestoreConfiguredPrinter();
    void ShowPrinterChoice();
    void SelectPrinterByName(const QString& name);
    bool PrinterExists(const QString& name, const QString& warn);
    bool CopyFileReporting(const QString& source, const QString& destination);
    QString GetFieldForCaption(const QString& caption) const;
    // Adds the files of a name or mask to a zip; the masks given before for
    // the same zip are added again. False when the zip could not be written.
    bool AddToZip(const QString& fileOrMask, const QString& zipFile);
    // Extracts folder + name into the destination, overwriting; false when
    // the archive could not be read or an entry not written.
    bool ExtractZip(const QString& folder, const QString& name, const QString& destination);
    // The index of the current printer in the printer list (-1 when none).
    int currentPrinterIndex() const;
    // @@DECLS

    // The raw-text printer of receipts and tickets, and the volume data of
    // the program's disk.
    TRAWPrinter* PrintDos = nullptr;
    TDiskCaps* NumeroSerie = nullptr;

    // Builds the printer choice window and reads the installed printers.
    void build();

private:
    TFormDazivid& hub_;
    void SigaDefineImpressoraClick();
    // The default printer taken and the names loaded, once (at the end of
    // the background read of the printers, or at the first need before).
    void ensureChecked();
    bool checked_ = false;
    QString zipFile_;
    QStringList zipSpecs_;
    // The printer choice window: the installed printers, trimmed and upper case,
    // in the order of the printer list.
    QFrame* EscolherImpressora = nullptr;
    QComboBox* NomeImpressora = nullptr;
    QPushButton* SigaDefineImpressora = nullptr;
    QPushButton* SaidaDefineImpressora = nullptr;
    // A roll printer on a port or a file, typed in the choice window under
    // a name of its own (BOBINA when none is typed): it is kept in the
    // program folder's printer list, replacing one of the same name, and
    // becomes current at once.
    QLineEdit* NomeBobina = nullptr;
    QLineEdit* PortaBobina = nullptr;
    bool takeRollPrinter(const QString& typedName, const QString& typed);
    // Column captions and their fields: "[CLIENTE] (cliente)" ...
    QStringList CampoConversao;
};

} // namespace shell

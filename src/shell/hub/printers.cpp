// The hub's printers: the installed printers and the program's current
// printer, the printer choice window, the report text output, and the file
// helpers of the printing and exporting screens (copy, zip).
#include "shell/hub/printers.h"
#include "shell/hub/dazivid.h"
#include "platform/os/files.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/textfiles.h"
#include "shell/components/rawprinter.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>
#include <zip.h>

namespace shell {

namespace {

// The report text file shared by the callers of WriteOutputLine.
QFile& reportTextFile()
{
    // One QFile object lives for the whole run, so OpenReportTextFile, WriteOutputLine and
    // CloseReportTextFile all work on the same handle. Only one report text file can therefore be
    // open at a time.
    static QFile file;
    return file;
}

// The form in which printer names from the settings and from the system are compared. Both sides
// must pass through a normalisation before they are tested for equality.
QString normalisedPrinter(const QString& name) { return UpperCaseNoQuotes(name); }
// The name the roll printer typed in the choice window takes.
QString rollPrinterName() { return QStringLiteral("BOBINA"); }
// Used for what the choice list shows and for roll printer names: " Cozinha " becomes "COZINHA".
// Case and outer blanks therefore never tell two printers apart.
QString plainUpper(const QString& name) { return name.trimmed().toUpper(); }

QString joinFolder(const QString& folder, const QString& name)
{
    // An empty folder gives the bare name, not "/name", which would point at the root of the disk.
    // A folder that already ends in either kind of slash gets no second one.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// An archive entry's path inside the destination, or empty when the entry
// would land outside it.
QString safeEntryPath(const QString& destination, QString entry)
{
    // Backslashes are turned first, because cleanPath and the tests below look only at forward
    // slashes.
    entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Inner steps are resolved before the tests: "a/../b.txt" becomes "b.txt" and is accepted,
    // while "a/../../b.txt" becomes "../b.txt" and is refused. The colon test refuses drive forms
    // such as "C:/x".
    const QString clean = QDir::cleanPath(entry);
    if (clean.isEmpty() || clean == QLatin1String(".") || clean.startsWith(QLatin1Char('/'))
        || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || clean.contains(QLatin1Char(':')))
        return {};
    return destination + QLatin1Char('/') + clean;
}

// Goes through all entries even after one fails: a bad entry turns the result false, but the
// others are still extracted. False can thus leave a partly filled destination.
bool extractArchive(const QString& zipPath, const QString& destination)
{
    int error = 0;
    // On failure zip_open returns null and there is nothing to release. From here on the archive
    // has to reach zip_discard, so the loop uses continue and never returns.
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    bool ok = QDir().mkpath(destination);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip marks in st.valid which fields it filled in. Without the name flag st.name must
        // not be read.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            ok = false;
            continue;
        }
        const QString name = QString::fromUtf8(st.name);
        const QString target = safeEntryPath(destination, name);
        // An empty target is the refusal of safeEntryPath. The entry is skipped and counted as a
        // failure.
        if (target.isEmpty()) {
            ok = false;
            continue;
        }
        // A folder entry is known by its closing slash. The test is made on the raw name, since
        // cleanPath has already dropped that slash from the target.
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
            // mkpath stands before "&& ok" so that the folder is made even when an earlier entry
            // has failed.
            ok = QDir().mkpath(target) && ok;
            continue;
        }
        // An archive may hold "a/b.txt" without an entry for "a/", so the parent folders are made
        // for each file.
        QDir().mkpath(QFileInfo(target).absolutePath());
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry) {
            ok = false;
            continue;
        }
        // The entry is gathered whole in memory before anything is written, so a large entry needs
        // as much memory as its unpacked size.
        QByteArray data;
        char buffer[65536];
        zip_int64_t n = 0;
        bool readOk = true;
        // zip_fread gives the bytes read, 0 at the end of the entry and a negative value on error.
        // The sign of the last n tells a complete entry from a broken one.
        while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0)
            data.append(buffer, qsizetype(n));
        if (n < 0)
            readOk = false;
        zip_fclose(entry);
        // After a read error the write is not reached, so a file cut short never replaces one
        // already in the destination.
        if (!readOk || !os::writeBytes(target, data))
            ok = false;
    }
    // The archive was opened read-only and has no changes to store, so it is released with
    // zip_discard and not zip_close.
    zip_discard(archive);
    return ok;
}

} // namespace

// Only the hub reference is kept here. The window's widgets and PrintDos stay null until build()
// has run, and the methods that use the choice list rely on that.
Printers::Printers(TFormDazivid& hub) : hub_(hub) {}
Printers::~Printers() = default;

// ------------------------------------------------------------------ creation

void Printers::build()
{
    PrintDos = new TRAWPrinter(&hub_);
    NumeroSerie = new TDiskCaps(&hub_);
    NumeroSerie->setDrive(hub_.programFolder());

    // Each entry is an upper-case caption in square brackets followed by its field in round ones.
    // GetFieldForCaption cuts the entries at these signs, so a new one must keep the same form.
    CampoConversao = {QStringLiteral("[CLIENTE] (cliente)"),      QStringLiteral("[CUPOM] (cupomfiscal)"),
                      QStringLiteral("[DATA] (data)"),            QStringLiteral("[DOCUMENTO] (numero)"),
                      QStringLiteral("[FUNCIONÁRIO] (vendedor)"), QStringLiteral("[N. FISCAL] (nf)"),
                      QStringLiteral("[OBJETO] (placa)"),         QStringLiteral("[TOTAL] (total)"),
                      QStringLiteral("[USUÁRIO] (operador)")};

    EscolherImpressora = hub_.newPanel("EscolherImpressora");
    {
        auto* outer = new QVBoxLayout(EscolherImpressora);
        auto* group = new QGroupBox(QStringLiteral(" Escolher Impressora Padrão "), EscolherImpressora);
        group->setObjectName(QStringLiteral("GrupoImpressora"));
        outer->addWidget(group);
        auto* v = new QVBoxLayout(group);
        NomeImpressora = new QComboBox(group);
        NomeImpressora->setObjectName(QStringLiteral("NomeImpressora"));
        // With typing switched off, the current index always stands for an entry of the list or is
        // -1. SigaDefineImpressoraClick stores that index as the choice.
        NomeImpressora->setEditable(false);
        NomeImpressora->setMinimumWidth(320);
        v->addWidget(NomeImpressora);
        v->addWidget(new QLabel(QStringLiteral("Nome da Bobina (ex.: COZINHA, BAR; em branco: BOBINA)"), group));
        NomeBobina = new QLineEdit(group);
        NomeBobina->setObjectName(QStringLiteral("NomeBobina"));
        v->addWidget(NomeBobina);
        auto* rollCaption = new QLabel(QStringLiteral("Bobina numa Porta ou Arquivo (ex.: /dev/ttyUSB0)"), group);
        v->addWidget(rollCaption);
        PortaBobina = new QLineEdit(group);
        PortaBobina->setObjectName(QStringLiteral("PortaBobina"));
        v->addWidget(PortaBobina);
        // Another printer chosen in the list is taken in place of the roll.
        QObject::connect(NomeImpressora, &QComboBox::currentIndexChanged, PortaBobina, &QLineEdit::clear);
        // These connections also fire when code changes the index, for example while the list is
        // refilled. Whoever fills the two roll fields must do so after touching the list.
        QObject::connect(NomeImpressora, &QComboBox::currentIndexChanged, NomeBobina, &QLineEdit::clear);
        auto* h = new QHBoxLayout;
        h->addStretch();
        SigaDefineImpressora = new QPushButton(QStringLiteral("Siga"), group);
        SigaDefineImpressora->setObjectName(QStringLiteral("SigaDefineImpressora"));
        SaidaDefineImpressora = new QPushButton(QStringLiteral("Esc"), group);
        SaidaDefineImpressora->setObjectName(QStringLiteral("SaidaDefineImpressora"));
        h->addWidget(SigaDefineImpressora);
        h->addWidget(SaidaDefineImpressora);
        v->addLayout(h);
        QObject::connect(SigaDefineImpressora, &QPushButton::clicked, &hub_, ui::guarded([this] { SigaDefineImpressoraClick(); }));
        QObject::connect(SaidaDefineImpressora, &QPushButton::clicked, &hub_,
                ui::guarded([this] { hub_.closeHubWindow(); }));
    }

    // Roll printers on a port of their own, named in the program folder.
    print::loadLocalPrinters(os::findFileNoCase(hub_.programFolder(), QStringLiteral("Impressoras.ini")), hub_.programFolder());
    // The machine's printers are read beside the start; the default printer
    // becomes current when they are there, or at the first need before.
    auto* watcher = new QFutureWatcher<void>(&hub_);
    // The hub is the context object, so the slot runs in the hub's thread and may fill the combo
    // box. The watcher is released with deleteLater because it is still sending its own signal
    // here.
    QObject::connect(watcher, &QFutureWatcher<void>::finished, &hub_, [this, watcher] {
        ensureChecked();
        watcher->deleteLater();
    });
    // The future is set after the connection is made, so that a read which ends at once is still
    // reported.
    watcher->setFuture(print::readSystemPrintersInBackground());
}

// Called by the methods that need the printer list, and by the watcher in build(). Whichever comes
// first does the work, and later calls return at once.
void Printers::ensureChecked()
{
    if (checked_)
        return;
    // The check comes first because it sets checked_. LoadPrinterNames tests that flag and would
    // otherwise run the check itself.
    CheckInstalledPrinters();
    LoadPrinterNames();
}

// ------------------------------------------------------------------ printers

int Printers::currentPrinterIndex() const
{
    // No current printer gives -1 without a search. A current printer missing from the list gives
    // -1 too, since indexOf returns that.
    const QString current = print::currentPrinter();
    return current.isEmpty() ? -1 : int(print::printChoices().indexOf(current));
}

// The sizes are rounded to whole millimetres: Letter paper of 215.9 x 279.4 is kept as 216 and
// 279. The width goes to ComprimentoPapelImpressora and the height to AlturaPapelImpressora.
void Printers::StorePrinterPaperSize()
{
    ensureChecked();
    const QSizeF paper = print::paperSize(print::currentPrinter()).size(QPageSize::Millimeter);
    cfg::setText(hub_.settings, cfg::ComprimentoPapelImpressora, QString::number(qRound(paper.width())));
    cfg::setText(hub_.settings, cfg::AlturaPapelImpressora, QString::number(qRound(paper.height())));
}

void Printers::CheckInstalledPrinters()
{
    // Set before the work, so that a call coming back through ensureChecked or LoadPrinterNames
    // does not start the check again.
    checked_ = true;
    print::setCurrentPrinter(print::systemDefaultPrinter());
    const QStringList printers = print::printChoices();
    const int index = int(printers.indexOf(print::currentPrinter()));
    // The name is stored exactly as the list spells it, or as an empty text when the default
    // printer is not in the list.
    cfg::set(hub_.settings, cfg::NomeImpressoraPadrao, index >= 0 ? printers.at(index) : QString());
}

// True means that there is something to print on. The call also stores the current printer's index
// in ImpressoraAtual, which can be -1 even then.
bool Printers::CheckPrinterInstalled()
{
    ensureChecked();
    // The PDF file stands in for a printer: the message is for a machine
    // where neither can be had.
    if (print::printChoices().isEmpty()) {
        ui::ShowMessageBox(
            QStringLiteral("Não existe impressora definida no seu Sistema Operacional, as funções de Impressão não "
                           "estarão disponíveis por este motivo!!! \n   Solução: Entre no seu administrador de "
                           "impressoras do seu Sistema Operacional e defina a Impressora que vai usar mesmo que não "
                           "exista uma impressora fisicamente falando"),
            QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clYellow);
        return false;
    }
    cfg::setText(hub_.settings, cfg::ImpressoraAtual, QString::number(currentPrinterIndex()));
    return true;
}

void Printers::ApplyChosenPrinter()
{
    ensureChecked();
    // The choice travels through the settings: callers write ImpressoraNova first and then call
    // this method. Calling it alone applies whatever index was stored last.
    const int index = cfg::get(hub_.settings, cfg::ImpressoraNova);
    if (index == -1) {
        print::setCurrentPrinter(print::systemDefaultPrinter());
        return;
    }
    const QStringList printers = print::printChoices();
    // An index outside the list leaves the current printer as it is. With three printers 0 to 2
    // are taken, while 3 or -2 change nothing.
    if (index >= 0 && index < printers.size())
        print::setCurrentPrinter(printers.at(index));
}

// Entries are added in the order of printChoices, because an index in the combo box is used
// directly as an index into that list. Sorting or filtering here would make a choice select
// another printer.
void Printers::LoadPrinterNames()
{
    if (!checked_)
        CheckInstalledPrinters();
    // Clearing and refilling moves the current index, which empties the two roll fields through
    // the connections made in build().
    NomeImpressora->clear();
    for (const QString& name : print::printChoices())
        NomeImpressora->addItem(plainUpper(name));
}

// Looks for the printer named in NomeImpressoraPadrao and makes it current. When no printer in the
// list has that name, neither the current printer nor the two index settings are changed.
void Printers::RestoreConfiguredPrinter()
{
    LoadPrinterNames();
    const QString configured = normalisedPrinter(cfg::get(hub_.settings, cfg::NomeImpressoraPadrao));
    auto keep = [this](int index) {
        cfg::setText(hub_.settings, cfg::ImpressoraNova, QString::number(index));
        cfg::setText(hub_.settings, cfg::ImpressoraAtual, QString::number(index));
    };
    // The configured printer is already current, so only its index is recorded and nothing has to
    // be applied.
    if (normalisedPrinter(print::currentPrinter()) == configured) {
        keep(currentPrinterIndex());
        return;
    }
    const QStringList printers = print::printChoices();
    for (int i = 0; i < printers.size(); ++i) {
        if (normalisedPrinter(printers.at(i)) == configured) {
            // ImpressoraNova must be stored before ApplyChosenPrinter, which reads the index from
            // there.
            keep(i);
            ApplyChosenPrinter();
            return;
        }
    }
}

void Printers::ShowPrinterChoice()
{
    // A printer installed since the list was read is offered too.
    print::forgetSystemPrinters();
    LoadPrinterNames();
    // The list is positioned before the roll fields are filled. In the opposite order the index
    // change would clear the name and port just shown.
    NomeImpressora->setCurrentIndex(currentPrinterIndex());
    // A roll printer's name and port show while it is the current printer.
    const QString currentTarget = print::localPrinterTarget(print::currentPrinter());
    // An empty target means that the current printer is not a roll printer, and both fields then
    // stay blank.
    NomeBobina->setText(currentTarget.isEmpty() ? QString() : plainUpper(print::currentPrinter()));
    PortaBobina->setText(currentTarget);
    EscolherImpressora->adjustSize();
    const QSize size = EscolherImpressora->sizeHint();
    const int width = size.width() + 6;
    const int height = size.height() + 25;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The window is centred on the primary screen: 1920 pixels and a window 400 wide give a left
    // edge of (1920 - 400) / 2 = 760. Without a screen a 1024 x 768 area is assumed.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    hub_.showPanelWindow(EscolherImpressora, QStringLiteral("Define Impressora"), true, width, height,
                    (area.width() - width) / 2, (area.height() - height) / 2, true, true);
}

bool Printers::takeRollPrinter(const QString& typedName, const QString& typed)
{
    // The name is kept before an "=" in the printer list: one holding it
    // would come back cut at the next start.
    const QString name = typedName.isEmpty() ? rollPrinterName() : plainUpper(typedName);
    // Refused before anything is stored. The focus goes to the field to correct, and false keeps
    // the choice window open.
    if (name.contains(QLatin1Char('='))) {
        ui::ShowMessageBox(cfg::get(hub_.settings, cfg::ApelidoUsuario) + QStringLiteral(", o nome da bobina [") + typedName
                               + QStringLiteral("] não pode conter \"=\": informe em \"Nome da Bobina\" um nome sem ele !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        NomeBobina->setFocus();
        return false;
    }
    // A relative path is taken from the program folder, not from the working folder: "bobina.txt"
    // becomes a file beside the program, while "/dev/ttyUSB0" stays as typed.
    const QString target = QDir::isRelativePath(typed) ? QDir(hub_.programFolder()).absoluteFilePath(typed) : typed;
    const QFileInfo info(target);
    // A port that exists, or a file in a folder that exists.
    const bool usable = info.exists() ? info.isWritable() && !info.isDir() : info.absoluteDir().exists();
    if (!usable) {
        ui::ShowMessageBox(cfg::get(hub_.settings, cfg::ApelidoUsuario) + QStringLiteral(", a porta ou arquivo [") + typed
                               + QStringLiteral("] não pode receber a impressão da Bobina: informe em \"Escolher Impressora "
                                                "Padrão\", campo \"Bobina numa Porta ou Arquivo\", uma porta que exista "
                                                "e possa ser escrita (ex.: /dev/ttyUSB0) ou um arquivo numa pasta que exista !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        PortaBobina->setFocus();
        return false;
    }
    // The list is rebuilt without any printer of the same name, and the new one goes to its end.
    // Typing "cozinha" again with another port therefore replaces COZINHA and does not add a
    // second one.
    QList<print::LocalPrinter> printers;
    for (const print::LocalPrinter& p : print::localPrinters())
        if (plainUpper(p.name) != name)
            printers << p;
    printers << print::LocalPrinter{name, target};
    print::setLocalPrinters(printers);
    // Kept for the next start in the program folder's printer list.
    QStringList lines;
    // One "name=target" line for each roll printer. The file is written whole from the list, so
    // lines that are not in the list are lost.
    for (const print::LocalPrinter& p : printers)
        lines << p.name + QLatin1Char('=') + p.target;
    // The existing file is reused whatever the case of its name, so that a second list is not
    // created beside it where names are case-sensitive. Only when none is found is it created as
    // "Impressoras.ini".
    const QString list = os::findFileNoCase(hub_.programFolder(), QStringLiteral("Impressoras.ini"));
    os::writeLines(list.isEmpty() ? joinFolder(hub_.programFolder(), QStringLiteral("Impressoras.ini")) : list, lines);
    // Known at once to every print that names it, not only after a restart.
    LoadPrinterNames();
    // The index is looked up after setLocalPrinters, as the new printer has no place in the list
    // before that. The name is already trimmed and in upper case, the form in which it was stored.
    cfg::setText(hub_.settings, cfg::ImpressoraNova, QString::number(print::printChoices().indexOf(name)));
    ApplyChosenPrinter();
    // Called last, once the current printer has changed. PrintDos is null until build() has
    // created it.
    if (PrintDos)
        PrintDos->GetDefaultPrinter();
    return true;
}

void Printers::SigaDefineImpressoraClick()
{
    // A filled port field wins over the printer selected in the list. The texts are taken as
    // copies, because reloading the names inside takeRollPrinter clears both fields.
    if (const QString typed = PortaBobina->text().trimmed(); !typed.isEmpty()) {
        if (!takeRollPrinter(NomeBobina->text().trimmed(), typed))
            return;
        EscolherImpressora->hide();
        hub_.closeHubWindow();
        return;
    }
    // The index is -1 when the list is empty or has nothing selected, and ApplyChosenPrinter then
    // takes the machine's default printer.
    cfg::setText(hub_.settings, cfg::ImpressoraNova, QString::number(NomeImpressora->currentIndex()));
    ApplyChosenPrinter();
    EscolherImpressora->hide();
    hub_.closeHubWindow();
}

void Printers::SelectPrinterByName(const QString& name)
{
    ensureChecked();
    hub_.ShowStatusPanel(QStringLiteral("Verificando Impressora Padrão"));
    // The search starts from the machine's default printer, whatever was current before. If that
    // is the wanted one, nothing more is done and ImpressoraNova is left alone.
    print::setCurrentPrinter(print::systemDefaultPrinter());
    const QString wanted = plainUpper(name);
    if (normalisedPrinter(print::currentPrinter()) != wanted) {
        int index = -1;
        for (int i = 0; i < NomeImpressora->count(); ++i)
            if (plainUpper(NomeImpressora->itemText(i)) == wanted) {
                index = i;
                break;
            }
        // A name that is not in the list stores -1, so the default printer stays current and no
        // message is shown. PrinterExists is the method that reports a missing name.
        cfg::setText(hub_.settings, cfg::ImpressoraNova, QString::number(index));
        ApplyChosenPrinter();
    }
    hub_.ShowStatusPanel(QString());
}

// Only looks the name up and does not change the current printer. The message appears when warn is
// "S", but a missing printer goes to the audit log in either case.
bool Printers::PrinterExists(const QString& name, const QString& warn)
{
    ensureChecked();
    const QString wanted = plainUpper(name);
    for (int i = 0; i < NomeImpressora->count(); ++i)
        if (plainUpper(NomeImpressora->itemText(i)) == wanted)
            return true;
    if (warn == QLatin1String("S"))
        ui::ShowMessageBox(withNickname(QStringLiteral("a impressora [") + name
                                        + QStringLiteral("] não foi encontrada na lista de impressoras disponiveis não "
                                                         "será possível Imprimir !!!")),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed, 5);
    hub_.WriteAuditLog(QStringLiteral("Impressora"),
                  QStringLiteral("Impressora [") + name
                      + QStringLiteral("] não encontrada na relação de impressoras disponiveis para o micro [")
                      + cfg::get(hub_.settings, cfg::InfoMaquina) + QStringLiteral("]"));
    return false;
}

// ------------------------------------------------------------------ report output

bool Printers::OpenReportTextFile(const QString& path)
{
    QFile& file = reportTextFile();
    // A report left open is closed first, since a QFile cannot take another name while it is open.
    if (file.isOpen())
        file.close();
    file.setFileName(ResolveProgramPath(path));
    // Opened without the Text flag, so the "\r\n" added by WriteOutputLine reaches the disk
    // unchanged on every platform.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void Printers::CloseReportTextFile()
{
    QFile& file = reportTextFile();
    if (file.isOpen())
        file.close();
}

void Printers::WriteOutputLine(const QString& mode, const QString& line)
{
    if (mode == QLatin1String("F")) {
        QFile& file = reportTextFile();
        const QByteArray bytes = os::toCp1252(line) + "\r\n";
        // A file that is not open and a write that falls short, as on a full disk, both end in
        // FileError. Callers must open the file before the first line in mode "F".
        if (!file.isOpen() || file.write(bytes) != bytes.size())
            throw FileError(QStringLiteral("Erro de gravação no arquivo texto do relatório [") + file.fileName()
                            + QStringLiteral("]"));
        return;
    }
    PrintDos->WriteLn(line);
}

// ------------------------------------------------------------------ files

bool Printers::CopyFileReporting(const QString& source, const QString& destination)
{
    // The working folder belongs to the whole process, so this change outlasts the call.
    if (QDir::currentPath().toLower() != hub_.programFolder().toLower())
        QDir::setCurrent(hub_.programFolder());
    const QString from = ResolveProgramPath(source);
    const QString to = ResolveProgramPath(destination);
    // Copied beside the destination first, then put in its place at once.
    const QString partial = to + QStringLiteral(".copia~");
    // QFile::copy refuses to overwrite, so a partial file left by an interrupted copy would block
    // this one.
    QFile::remove(partial);
    // The partial file sits in the destination's folder, which keeps the rename within one file
    // system. Until that rename succeeds an existing destination keeps its old content.
    bool ok = QFileInfo(from).isFile() && QFile::copy(from, partial);
    if (ok)
        ok = std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(to).constData()) == 0;
    if (!ok) {
        QFile::remove(partial);
        ui::ShowMessageBox(QStringLiteral("Não foi possível fazer a cópia do arquivo (") + source
                               + QStringLiteral(") para (") + destination + QStringLiteral(")"),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
    }
    return ok;
}

QString Printers::GetFieldForCaption(const QString& caption) const
{
    // The brackets make the whole caption count: "Documento" gives "[DOCUMENTO]" and leads to
    // "numero", while "Doc" gives "[DOC]" and finds nothing. An unknown caption returns an empty
    // text.
    const QString key = QLatin1Char('[') + UpperCaseNoQuotes(caption).trimmed() + QLatin1Char(']');
    for (const QString& entry : CampoConversao) {
        if (!entry.contains(key))
            continue;
        const int open = int(entry.indexOf(QLatin1Char('(')));
        // Takes what follows the opening bracket, here "numero)", and drops the closing one.
        return entry.mid(open + 1, 100).remove(QLatin1Char(')')).trimmed();
    }
    return {};
}

bool Printers::AddToZip(const QString& fileOrMask, const QString& zipFile)
{
    const QString zipPath = ResolveProgramPath(zipFile);
    // The names listed for one zip are added again with every call; another
    // zip starts a list of its own.
    if (zipPath != zipFile_) {
        zipFile_ = zipPath;
        zipSpecs_.clear();
    }
    // Two calls for one zip with "a.txt" and then "b.txt" leave both in the list, so the second
    // call adds a.txt again with its present content. The list grows even if the zip then fails to
    // open.
    zipSpecs_ << ResolveProgramPath(fileOrMask);

    int error = 0;
    // ZIP_CREATE makes the archive when it is missing. An existing one is opened with its entries
    // kept.
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &error);
    if (!archive)
        return false;
    bool ok = true;
    const QString zipCanonical = QFileInfo(zipPath).absoluteFilePath();
    for (const QString& mask : std::as_const(zipSpecs_)) {
        const QFileInfo info(mask);
        // The last part of the path is the name filter, so a plain name and a mask such as "*.txt"
        // take the same way. Subfolders are not searched, and a mask without matches is no
        // failure.
        const QFileInfoList files =
            QDir(info.absolutePath()).entryInfoList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& file : files) {
            // A mask like "*.*" can match the archive itself, which must not be packed into
            // itself.
            if (file.absoluteFilePath() == zipCanonical)
                continue;
            // libzip reads the file only when the archive is closed, so the files must stay in
            // place until zip_close.
            zip_source_t* source = zip_source_file(archive, QFile::encodeName(file.absoluteFilePath()).constData(), 0, -1);
            if (!source) {
                ok = false;
                continue;
            }
            if (zip_file_add(archive, file.fileName().toUtf8().constData(), source,
                             ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
                // On success the archive owns the source and frees it. Only after a failed add is
                // it still ours to free.
                zip_source_free(source);
                ok = false;
            }
        }
    }
    // The archive is written here. When zip_close fails the handle stays allocated, so it has to
    // be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return ok;
}

bool Printers::ExtractZip(const QString& folder, const QString& name, const QString& destination)
{
    const QString zipPath = ResolveProgramPath(joinFolder(folder, name));
    hub_.ShowStatusPanel(QStringLiteral("Descomprimindo ") + name);
    bool ok = false;
    // An exception is turned into false, so that the status text is still cleared below.
    try {
        ok = extractArchive(zipPath, ResolveProgramPath(destination));
    } catch (const std::exception&) {
        ok = false;
    }
    hub_.ShowStatusPanel(QString());
    return ok;
}

} // namespace shell

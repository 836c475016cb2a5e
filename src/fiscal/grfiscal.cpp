/*
 * Carries out the fiscal printer operations: it looks up a branch for each operation from the
 * configured model and hands the work to the driver the session holds. FrontRoutines owns that
 * session and, when the session's driver is of another kind, a Bematech library of its own. The
 * functions of namespace fiscal reach it through onFront, which takes the run's one front screen
 * or, before any activation, routines made for that call. Activation builds the session and its
 * driver; a sale then goes through ImprimeCupomVenda, which opens the coupon and sells the lines,
 * and TotalizaCupom, which closes it. The session's state carries the stored serial, the last
 * printer date and time, and what is remembered of payment forms and tax codes from one call to
 * the next.
 */
#include "shell/menu/screenkeys.h"
#include "fiscal/grfiscal.h"
#include "fiscal/api/couponstop.h"
#include "fiscal/mp20.h"
#include "fiscal/daruma.h"
#include "fiscal/elgin.h"
#include "fiscal/elgintermica.h"
#include "fiscal/epsontermica.h"
#include "fiscal/schalter.h"
#include "fiscal/urano.h"
#include "fiscal/uranotermica.h"
#include "fiscal/sweda.h"
#include "fiscal/bema2.h"
#include "fiscal/yanco.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/devices/ecf/engine.h"
#include "platform/devices/ecf/interfaceepson.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <algorithm>
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/cfg.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// The front of the run, set by its constructor and cleared by its destructor. It is null before
// the first activation and after endFront, so whoever reads it through instance() must allow for
// null.
TGrRotinaFiscal* theFront = nullptr;

// Hides the hub's status panel when the operation ends, however it ends.
struct StatusPanel {
    // A reference, so the hub has to outlive the object; here each one lives on the stack of a
    // single operation.
    shell::HubContext& hub;
    explicit StatusPanel(shell::HubContext& h, const QString& text) : hub(h) { hub.panels().ShowStatusPanel(text); }
    // The empty text hides the panel. Running it from the destructor covers the early ways out
    // too, such as the exception that passes through ImprimeCupomVenda when a driver refuses the
    // opening.
    ~StatusPanel() { hub.panels().ShowStatusPanel(QString()); }
    void show(const QString& text) { hub.panels().ShowStatusPanel(text); }
    void hide() { hub.panels().ShowStatusPanel(QString()); }
};

// Both ends are included and each number has at least two digits: 0 to 16 gives seventeen codes,
// "00" to "16". The position in the list matters to the callers, who index it by the place of a
// rate in the printer's table.
QStringList numberedCodes(int first, int last)
{
    QStringList c;
    for (int i = first; i <= last; ++i)
        c << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return c;
}

// ------------------------------------------------------------------ data by name

enum class Treatment { Unchanged, Trimmed, MfAdicional, Date, Time, GrandTotal, FirstCoupon, Serial };

// One datum that can be asked for by name, with what each maker's library needs to answer it.
// Index and size are text because they go to the driver as strings.
struct InformationRow {
    const char* name;
    // Empty where the datum is not read by index, as for numeroserie; darumaItem refuses such a
    // row.
    const char* darumaIndex;
    const char* darumaSize;
    // How darumaTreatment cuts the raw answer. The Bematech and "07" answers in LeInformacaoFiscal
    // are given as they come, without it.
    Treatment treatment;
    bool bematech;  // the Bematech library is asked (else the answer is empty)
};

// The names must be in lower case, since informationRow lowers the name it looks for and compares
// it exactly. Two rows may share an index: datasb and horasb both read item 85 and take different
// parts of its fourteen characters, and mfadicional reads one character more of item 78 than
// numfab does.
const InformationRow kInformation[] = {
    {"tipoecf", "79", "7", Treatment::Unchanged, true},
    {"marcaecf", "80", "20", Treatment::Unchanged, true},
    {"modeloecf", "81", "20", Treatment::Trimmed, true},
    {"versaosb", "83", "6", Treatment::Unchanged, true},
    {"cnpjusuario", "90", "20", Treatment::Unchanged, true},
    {"numerousuario", "94", "2", Treatment::Trimmed, false},
    {"ieusuario", "91", "20", Treatment::Unchanged, true},
    {"mfadicional", "78", "21", Treatment::MfAdicional, true},
    {"numeroserie", "", "", Treatment::Serial, true},
    {"datasb", "85", "14", Treatment::Date, true},
    {"horasb", "85", "14", Treatment::Time, true},
    {"numerosequencialecf", "107", "3", Treatment::Unchanged, false},
    {"numfab", "78", "20", Treatment::Unchanged, true},
    {"gt", "1", "18", Treatment::GrandTotal, true},
    {"cooinicial", "140", "1164", Treatment::FirstCoupon, false},
    {"coofinal", "26", "6", Treatment::Trimmed, false},
    {"ccf", "30", "6", Treatment::Trimmed, false},
    {"gnf", "28", "6", Treatment::Trimmed, false},
    {"cdc", "45", "4", Treatment::Trimmed, false},
    {"grg", "33", "6", Treatment::Trimmed, false},
    {"gti", "2", "18", Treatment::Unchanged, false},
    {"crz", "24", "4", Treatment::Trimmed, true},
    {"cro", "23", "4", Treatment::Unchanged, false},
    {"ccf_cvc_cbp", "30", "6", Treatment::Trimmed, false},
};

// Finds the row whatever the case of the name, so "CRZ" gives the row "crz". The pointer is into
// the constant table and stays valid; an unknown name gives null, which each caller tests.
const InformationRow* informationRow(const QString& nome)
{
    const QString n = nome.toLower();
    for (const InformationRow& row : kInformation)
        if (n == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// Writes a rate with two digits before the comma, one of the spellings a tax table may hold: 7
// becomes "7,00" and then "07,00", while 18 stays "18,00".
QString twoDigitRate(double value)
{
    QString text = shell::FormatNumberText(value, 2);
    // The comma of "7,00" is at position 1, which calls for the zero; that of "18,00" is at
    // position 2, which does not.
    if (text.indexOf(QLatin1Char(',')) < 2)
        text.prepend(QLatin1Char('0'));
    return text;
}

QString programFile(shell::HubContext& hub, const QString& name) { return hub.inProgramFolder(name); }

} // namespace

// ==================================================================== plain rules

QString rateRegister(const QString& codigo, const QString& table, const QStringList& registerCodes)
{
    // The table is a run of four-digit rates, with or without commas between them, and the place
    // of a rate in it selects the register code. With "1800,0700,1200" and codes from "01", the
    // code "07,00" matches the second group and gives "02".
    const QString rates = table.trimmed();
    QString gathered;
    int counted = 0;
    for (const QChar c : rates) {
        // Drops the commas between groups. It looks at an empty group alone, so the groups must be
        // four characters long for the separators to fall there.
        if (c == QLatin1Char(',') && gathered.isEmpty())
            continue;
        gathered += c;
        // A group is compared once it has four characters; a shorter rest at the end of the table
        // is neither compared nor counted.
        if (gathered.size() < 4)
            continue;
        const double value = gathered.toInt() / 100.0;
        // One rate is accepted in three spellings: "0700", "07,00" and "7,00". When the table
        // holds more rates than there are register codes, a match beyond them gives the code back
        // as it came.
        if (codigo == gathered || codigo == twoDigitRate(value) || codigo == shell::FormatNumberText(value, 2))
            return counted < registerCodes.size() ? registerCodes[counted] : codigo;
        // Counts the rates passed so far, so that it is the zero-based place of the next group
        // and, after the loop, the number of rates the printer holds.
        ++counted;
        gathered.clear();
    }
    // The code may be a register already. It is accepted just for the places the table fills: with
    // two rates and codes from "01", "02" is returned and "03" is not.
    for (int i = 0; i < counted && i < registerCodes.size(); ++i)
        if (codigo == registerCodes[i])
            return codigo;
    // The empty text is the sign of a code the printer does not hold; rateProgrammed and
    // RegistroAliquota both test for it.
    return {};
}

bool rateProgrammed(const QString& codigo, const QString& table, const QStringList& registerCodes)
{
    return !rateRegister(codigo, table, registerCodes).isEmpty();
}

// Same purpose as rateRegister for a table that names its registers: each entry has six
// characters, two for the register and four for the rate. With "011800020700", the code "7,00"
// matches the second entry and gives "02".
QString epsonRateRegister(const QString& codigo, const QString& table)
{
    const QString rates = table.trimmed();
    // Steps by whole entries; a rest shorter than six characters at the end is not looked at.
    for (qsizetype at = 0; at + 6 <= rates.size(); at += 6) {
        const QString entry = rates.mid(at, 6);
        const QString rate = entry.mid(2, 4);
        const double value = rate.toInt() / 100.0;
        // A code that is a register name already goes back unchanged. The entry's name is raised
        // to upper case for the comparison and the code is not, so the code has to be given in
        // upper case. "I" and "F" are accepted without an entry of their own, once the table has
        // at least one entry.
        if (codigo == entry.left(2).toUpper() || codigo == u"I"_s || codigo == u"F"_s)
            return codigo;
        // The register is returned as the printer's table writes it, without the upper case used
        // in the comparison above.
        if (codigo == rate || codigo == twoDigitRate(value) || codigo == shell::FormatNumberText(value, 2))
            return entry.left(2);
    }
    return {};
}

bool epsonRateProgrammed(const QString& codigo, const QString& table)
{
    return !epsonRateRegister(codigo, table).isEmpty();
}

// For a printer whose registers are known by number alone: the list tells how many rates are
// programmed, and the values in it are not read.
bool listRateProgrammed(const QString& codigo, const QString& list, const QStringList& registerCodes)
{
    // Each rate is taken to end with a semicolon, so "1800;0700;" counts two. With codes from
    // "00", that accepts "00" and "01" and refuses "02".
    const int counted = int(list.trimmed().count(QLatin1Char(';')));
    for (int i = 0; i < counted && i < registerCodes.size(); ++i)
        if (codigo == registerCodes[i])
            return true;
    return false;
}

// The codes in the order of the printer's rate table: rateRegister returns the one whose place is
// that of the rate found. Changing the order or leaving one out moves every later rate to another
// register.
QStringList registerCodes(Branch branch)
{
    switch (branch) {
    case Branch::Daruma:
        // There is no "TI": the eighth rate is "TH" and the ninth "TJ".
        return {u"TA"_s, u"TB"_s, u"TC"_s, u"TD"_s, u"TE"_s, u"TF"_s, u"TG"_s, u"TH"_s, u"TJ"_s, u"TK"_s,
                u"TL"_s, u"TM"_s, u"TN"_s, u"TO"_s, u"TP"_s, u"TQ"_s, u"TR"_s, u"TS"_s, u"TT"_s, u"TU"_s};
    case Branch::ElginFit:
        // Numbering starts at zero here, so the second rate is "01"; in the default case below,
        // the second rate is "02".
        return numberedCodes(0, 19);
    case Branch::UranoFit:
        return numberedCodes(0, 16);
    default:
        return numberedCodes(1, 20);
    }
}

// Fills the item with the index and size of a datum. For an unknown name, or one without an index,
// it returns false and leaves the item as it was.
bool darumaItem(const QString& nome, DarumaItem& item)
{
    const InformationRow* row = informationRow(nome);
    if (!row || !*row->darumaIndex)
        return false;
    item = {QLatin1String(row->darumaIndex), QLatin1String(row->darumaSize)};
    return true;
}

// Turns the raw answer of an item into the datum's value, by the treatment of its row. Names that
// share an item get their own part of it here; an unknown name gives an empty text.
QString darumaTreatment(const QString& nome, const QString& answer)
{
    const InformationRow* row = informationRow(nome);
    if (!row)
        return {};
    // Some cases use this trimmed text and others the answer as it came: the date and time are cut
    // by position, which trimming could move.
    const QString t = answer.trimmed();
    switch (row->treatment) {
    case Treatment::Unchanged:
    case Treatment::Serial:
        return answer;
    case Treatment::Trimmed:
        return t;
    case Treatment::MfAdicional:
        // The datum is the twenty-first character; a shorter answer has none and gives an empty
        // text.
        return t.size() >= 21 ? t.mid(20, 1) : QString();
    case Treatment::Date:
        // The item holds the date in its first eight characters and the time in the next six:
        // "01022024093015" gives "01022024" here and "093015" for the time.
        return answer.mid(0, 8);
    case Treatment::Time:
        return answer.mid(8, 6);
    case Treatment::GrandTotal:
        // The amount comes without a decimal mark, its last two digits being the cents:
        // "000000000000123456" becomes "0000000000001234,56".
        return t.left(t.size() - 2) + u","_s + t.right(2);
    case Treatment::FirstCoupon:
        // Six characters from position 935, counted from zero, of an item requested with a size of
        // 1164. An answer that ends before that position gives an empty text.
        return t.mid(935, 6);
    }
    return {};
}

bool bematechAnswers(const QString& nome)
{
    const InformationRow* row = informationRow(nome);
    return row && row->bematech;
}

// Sets Impressora in the [MFD] section of an ini file and keeps its other lines. It replaces the
// first entry of that name in the section, adds the entry if the section lacks it, or adds the
// section too if the file has none.
bool writeMfdFlag(const QString& path, const QString& value)
{
    // A file that is not there is not created: SetBemafiMfdFlag tries two places and the library
    // may have its settings in just one of them.
    if (!QFile::exists(path))
        return false;
    QStringList lines = os::readLines(path);
    const QString entry = u"Impressora="_s + value;
    int section = -1;
    // The first section of that name counts, whatever its case and the blanks around it.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().compare(u"[MFD]"_s, Qt::CaseInsensitive) == 0) {
            section = i;
            break;
        }
    if (section < 0) {
        // Without a section, header and entry go to the end of the file together, so the entry
        // cannot fall into the section that was last.
        lines << u"[MFD]"_s << entry;
        return os::writeLines(path, lines);
    }
    // Runs from the line after the header to the next line that starts with "[", or to the end of
    // the file, so an Impressora of another section is left alone.
    int end = section + 1;
    for (; end < lines.size() && !lines[end].trimmed().startsWith(QLatin1Char('[')); ++end) {
        const QString key = lines[end].section(QLatin1Char('='), 0, 0).trimmed();
        // The test for "=" is needed because section() gives back the whole line when there is no
        // separator, and a line with the bare word Impressora would then pass for the key.
        if (lines[end].contains(QLatin1Char('=')) && key.compare(u"Impressora"_s, Qt::CaseInsensitive) == 0) {
            lines[end] = entry;
            return os::writeLines(path, lines);
        }
    }
    // After the section's last entry, before its trailing blank lines.
    while (end > section + 1 && lines[end - 1].trimmed().isEmpty())
        --end;
    // With the lines [MFD], A=1, a blank and [X], end stops at 3, steps back over the blank to 2,
    // and the entry goes in right after A=1.
    lines.insert(end, entry);
    return os::writeLines(path, lines);
}

// ==================================================================== the front's routines

FrontRoutines::FrontRoutines(shell::HubContext& hub)
    : hub_(hub), session_(std::make_unique<FiscalSession>(hub, *this, true))
{
}

FrontRoutines::~FrontRoutines() = default;

// The Bematech library of the model: the session's driver when it is one, else a library made on
// the first call and kept. It returns a reference, so unlike the makers' functions below it needs
// no null test in the callers.
TYancoImp& FrontRoutines::bematech()
{
    if (auto* driver = dynamic_cast<TYancoImp*>(session_->driver()))
        return *driver;
    // The model is looked at once, when the library is made. AtivaImpressoraFiscal drops the
    // library so that a model changed since then gets the right one.
    if (!library_) {
        ecf::simulator().setConfiguredModel(model());
        if (model() == u"Bematech - MP20-FI 2"_s || model() == u"Bematech - MP20-FI 2 R"_s)
            library_ = std::make_unique<TBema2Imp>(hub_, state(), *this);
        else
            library_ = std::make_unique<TYancoImp>(hub_, state(), *this);
    }
    return *library_;
}

// Each of these gives the session's driver as one maker's type, or null when there is no driver or
// it is of another maker. A branch found for the model does not prove that its driver exists, so
// callers test the pointer.
TDarumaImp* FrontRoutines::daruma() { return dynamic_cast<TDarumaImp*>(session_->driver()); }
TMp20Imp* FrontRoutines::mp20() { return dynamic_cast<TMp20Imp*>(session_->driver()); }

TSwedaTermicaImp* FrontRoutines::sweda() { return dynamic_cast<TSwedaTermicaImp*>(session_->driver()); }

TElginImp* FrontRoutines::elginIf() { return dynamic_cast<TElginImp*>(session_->driver()); }
TElginTermicaImp* FrontRoutines::elginFit() { return dynamic_cast<TElginTermicaImp*>(session_->driver()); }
TEpsonTermicaImp* FrontRoutines::epson() { return dynamic_cast<TEpsonTermicaImp*>(session_->driver()); }
TSchalterImp* FrontRoutines::schalter() { return dynamic_cast<TSchalterImp*>(session_->driver()); }
TUranoImp* FrontRoutines::urano1Efc() { return dynamic_cast<TUranoImp*>(session_->driver()); }
TUranoTermicaImp* FrontRoutines::uranoFit() { return dynamic_cast<TUranoTermicaImp*>(session_->driver()); }

// The three makers whose coupons are printed through the common FiscalDriver calls and not through
// calls of their own. Any other branch gives null, which lets this stand as the last test in the
// chains of ImprimeCupomVenda.
FiscalDriver* FrontRoutines::counterCouponDriver(Branch branch)
{
    switch (branch) {
    case Branch::Epson:
        return epson();
    case Branch::Schalter:
        return schalter();
    case Branch::Urano1Efc:
        return urano1Efc();
    default:
        return nullptr;
    }
}

void FrontRoutines::message(const QString& text, const QString& caption, const QString& kind, int colour) const
{
    ui::ShowMessageBox(text, caption, kind, 0, ui::TColor(colour));
}

// Nothing is put between the user's nickname and the text, so the texts passed in begin with their
// own comma and blank.
QString FrontRoutines::nickname(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

QString FrontRoutines::company() const { return shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao); }

// Keeps a serial in three places: the session's state, the settings in memory and the configgrl
// row of the workstation database. The first two are set before the database is tried, so they
// hold the new serial even when the row cannot be written.
void FrontRoutines::storeIdentification(const QString& serial)
{
    state().SerieFiscal = serial;
    shell::cfg::setText(hub_.settings, shell::cfg::identificacaofiscal, serial);
    db::Query row;
    if (!hub_.sql().OpenQueryRetrying(row, hub_.ZivaraLocal, u"select recno,identificacaofiscal from configgrl"_s, true) ||
        row.isEmpty())
        return;
    // A database error ends here with a line in the audit log and the pending edit cancelled; the
    // caller is not told, and the serial stays in force for this run.
    try {
        row.edit();
        row.fieldByName(u"IdentificacaoFiscal"_s).setAsString(serial);
        row.post();
    } catch (const db::Error& e) {
        hub_.auditLog().WriteAuditLog(u"Grava Numero Serie"_s, QString::fromUtf8(e.what()));
        row.cancel();
    }
}

// ------------------------------------------------------------------ activation

void FrontRoutines::AtivaImpressoraFiscal()
{
    // A new login: the configuration just loaded, a new driver, and the
    // serial comparison due again. The brand's code and file prefix stay
    // when the new model sets none.
    const QString previousCode = state().familyCode;
    // Both values are copied out before the new session, with its fresh state, takes the place of
    // the old one.
    const QString previousPrefix = state().filePrefix;
    // The library was built with the state of the session in force, so it goes before that session
    // is replaced.
    library_.reset();
    session_ = std::make_unique<FiscalSession>(hub_, *this, false);
    // Makes the next bematechCheck compare the serial again; that check clears the flag once the
    // serial matches.
    VerificarSerialFiscal = true;
    state().familyCode = previousCode;
    state().filePrefix = previousPrefix;
    // Without a configured model the activation ends here: the session is new, no driver is asked
    // for, and the previous code and prefix are already back in the state.
    if (model().isEmpty())
        return;

    ConfiguraVariaveis();
    // The model may have no row. The branch is then None, and the driver is still requested below
    // with the model's name.
    const ModelRow* row = rowFor(Op::Activation, model());
    const Branch branch = row ? row->branch(Op::Activation) : Branch::None;
    // The library reads its settings file when its driver starts.
    if (branch == Branch::Yanco || branch == Branch::Bema2)
        SetBemafiMfdFlag();
    session_->createDriver(model());
    // Set again once the driver exists: the row's own code and prefix win, and an empty one falls
    // back to the previous value. LeInformacaoFiscal picks its source by this code, so it has to
    // be right before the identity data are read below.
    state().familyCode = row && *row->familyCode ? QString::fromLatin1(row->familyCode) : previousCode;
    state().filePrefix = row && *row->filePrefix ? QString::fromLatin1(row->filePrefix) : previousPrefix;
    // This branch is checked at once. When the check fails, the panel is cleared and the quiet
    // abort ends the activation, so neither the keys nor the identity data are read.
    if (branch == Branch::Daruma) {
        if (!VerificaImpressoraFiscal()) {
            hub_.panels().ShowStatusPanel(QString());
            ui::quietAbort();
        }
        // The public key is loaded after the private one has been taken, and both need a firmware
        // level of 5 or more.
        if (TDarumaImp* d = daruma(); d && d->firmwareLevel() >= 5 && d->CarregaChavePrivada())
            d->CarregaChavePublica();
    }

    // In the PAF-ECF mode the printer's identity data are read again.
    if (shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s) {
        // Pairs the name of each datum with the state field it fills. The columns array below must
        // keep the same order, since one index walks both.
        const std::pair<const char*, QString*> data[] = {{"marcaecf", &state().EcfMarca},
                                                         {"numerousuario", &state().EcfNumeroUsuario},
                                                         {"modeloecf", &state().EcfModelo},
                                                         {"tipoecf", &state().EcfTipo},
                                                         {"mfadicional", &state().EcfMfAdicional}};
        const shell::cfg::TextSetting columns[] = {shell::cfg::Marca_Ecf, shell::cfg::Numero_Usuario, shell::cfg::Modelo_Ecf,
                                                   shell::cfg::Tipo_Ecf, shell::cfg::mf_adicional};
        for (size_t i = 0; i < std::size(data); ++i) {
            // An unknown name, or a family code that has no source for the datum, comes back empty
            // too and is skipped below like a printer that gave no answer.
            const QString value = LeInformacaoFiscal(QLatin1String(data[i].first));
            if (value.trimmed().isEmpty())
                continue;  // a printer that does not answer leaves the values
            *data[i].second = value;
            shell::cfg::set(hub_.settings, columns[i], value);
        }
    }
}

void FrontRoutines::ConfiguraVariaveis() { fiscal::ConfiguraVariaveis(hub_, state()); }

// Writes the model's flag into the library's settings files. Activation calls it before the driver
// is created, because the driver reads the file when it starts.
void FrontRoutines::SetBemafiMfdFlag()
{
    const ModelRow* row = rowFor(Op::Activation, model());
    // A model without a row, or with an empty flag, leaves both files alone.
    const QString flag = row ? QString::fromLatin1(row->mfdFlag) : QString();
    if (flag.isEmpty())
        return;
    // The program folder and the mapped Windows system folder are both tried. The results are not
    // used, since writeMfdFlag answers false for a place without the file.
    writeMfdFlag(os::findFileNoCase(hub_.programFolder(), u"Bemafi32.ini"_s), flag);
    writeMfdFlag(os::findFileNoCase(os::mapWindowsPath(u"C:\\Windows\\system32"_s), u"Bemafi32.ini"_s), flag);
    // During activation this runs before createDriver, so bematech() may have to build its own
    // library to read the serial.
    if (flag == u"1"_s)
        StoreBematechSerialNumber();
}

// Replaces a stored serial by the one the printer reports now. It refreshes an existing serial and
// does not make the first record, which is the work of CapturaSerial.
void FrontRoutines::StoreBematechSerialNumber()
{
    const QString stored = state().SerieFiscal;
    // A serial of one to fifteen characters is read again. A blank one has nothing to refresh, and
    // one of sixteen or more is left as it stands.
    if (stored.trimmed().isEmpty() || stored.size() > 15)
        return;
    QString serial;
    bematech().PegaNumeroSerie(serial);
    // At most thirty characters are taken from the answer, and then the blanks around them are
    // removed.
    serial = serial.left(30).trimmed();
    // A printer that does not answer leaves the stored serial as it is.
    if (!serial.isEmpty())
        storeIdentification(serial);
}

// Reads the serial of the connected printer and makes it the one later checks compare with. Each
// branch uses its maker's own way of storing, or storeIdentification for a serial read as text;
// the user is told the result, which is also returned.
bool FrontRoutines::CapturaSerial()
{
    // Starts as true for the branch None, which has nothing to read. The other branches set it
    // themselves, and a driver that is not there counts as not stored.
    bool stored = true;
    switch (branchFor(Op::CaptureSerial, model())) {
    case Branch::None:
        break;
    case Branch::Yanco:
    case Branch::Bema2:
        stored = bematech().GravaNumeroSerie();
        break;
    case Branch::YancoApp:
        stored = bematech().GravaNumeroSerie();
        bematech().ProgramaMensagem();
        break;
    case Branch::Sweda:
        stored = sweda() && sweda()->GravaNumeroSerie();
        break;
    case Branch::Daruma:
        stored = daruma() && daruma()->GravaNumeroSerie();
        if (daruma() && model() == u"Daruma FS600"_s)
            daruma()->ProgramaMensagem1();
        break;
    // The serial read is stored when the printer gave one; a printer that
    // gave none is not reported as stored.
    case Branch::Mp20Fi:
        stored = mp20() && mp20()->storeSerial();
        break;
    case Branch::Urano1Efc:
    // Two makers share this case. The session has one driver, so the cast that is not null tells
    // which of them to ask; with neither, the serial stays empty and is reported as not stored.
    case Branch::Schalter: {
        QString serial;
        if (urano1Efc())
            urano1Efc()->Serial(serial);
        else if (schalter())
            schalter()->Serial(serial);
        serial = serial.trimmed();
        stored = !serial.isEmpty();
        if (stored)
            storeIdentification(serial);
        break;
    }
    // The port is opened for this reading and closed again before the result is looked at, so it
    // is released whether or not the printer gave a serial.
    case Branch::ElginIf500: {
        QString serial;
        if (TElginImp* d = elginIf()) {
            d->OpenPort(state().PortaFiscalNome);
            d->ReadSerialNumber(serial);
            FechaPortaFiscal();
        }
        serial = serial.trimmed();
        stored = !serial.isEmpty();
        if (stored)
            storeIdentification(serial);
        break;
    }
    case Branch::ElginFit:
        stored = elginFit() && elginFit()->StoreSerialNumber();
        // The report is named whenever the driver exists, whatever became of the serial.
        if (elginFit())
            elginFit()->NameManagementReport(u"01"_s, u"PRE-COMPRA"_s);
        break;
    case Branch::UranoFit:
        stored = uranoFit() && uranoFit()->StoreSerialNumber();
        break;
    case Branch::Epson:
        stored = epson() && epson()->StoreSerialNumber();
        break;
    default:
        // Refused, or a model whose driver this program does not have:
        // nothing was read, so nothing is reported as stored.
        stored = false;
        break;
    }
    // Copies the serial now in the state to the settings, also on a failure, when the state may
    // still hold the earlier one.
    shell::cfg::setText(hub_.settings, shell::cfg::identificacaofiscal, state().SerieFiscal);
    if (stored)
        message(nickname(u", Número de Série da Impressora Fiscal Armazenado com Sucesso !!!"_s), u"Sucesso"_s,
                u"OK"_s, ui::clGreen);
    else
        message(nickname(u", Não foi possível armazenar Número de Série, operaçao abortada  !!!"_s),
                u"Comunicação Falhou"_s, u"OK"_s, ui::clRed);
    return stored;
}

// ------------------------------------------------------------------ port, identity, clock

bool FrontRoutines::AbrePortaFiscal(const QString& operacao)
{
    // Opening a coupon first checks the printer's identity, date and clock, provided a serial is
    // stored. The checks that open the port themselves pass a different text here, so they do not
    // come back into the check. A failed check returns before the port is opened.
    if (!state().SerieFiscal.trimmed().isEmpty() && operacao == u"Abrir Cupom"_s && model() != u"Epson TM-T81FII"_s &&
        !VerificaImpressoraFiscal())
        return false;
    // The Bematech library opens its port by itself.
    if (branchFor(Op::OpenPort, model()) == Branch::Daruma && daruma())
        return daruma()->AbrePorta();
    // Of these branches, Mp20Fi and Epson can answer false, from their driver's own result; the
    // others run on to the final true, as does a model without a port to open.
    switch (branchFor(Op::OpenPort, model())) {
    // Without a driver there is no port to fail, and the answer is true.
    case Branch::Mp20Fi:
        return !mp20() || mp20()->Mp20OpenPort(state().PortaFiscalNome);
    case Branch::Sweda:
        if (sweda())
            sweda()->AbrePorta();
        break;
    case Branch::ElginIf500:
        if (elginIf())
            elginIf()->OpenPort(state().PortaFiscalNome);
        break;
    case Branch::Urano1Efc:
        if (urano1Efc())
            urano1Efc()->openPort();
        break;
    case Branch::UranoFit:
        if (uranoFit())
            uranoFit()->StartDriver(state().PortaFiscalNome);
        break;
    case Branch::ElginFit:
        if (elginFit())
            elginFit()->OpenPort();
        break;
    case Branch::Epson:
        // A port that does not open is told to the caller.
        if (epson()) {
            // The port is closed first, so each opening starts from a closed port even when an
            // earlier operation left it open.
            epson()->ClosePort();
            return epson()->OpenPort(state().PortaFiscalNome);
        }
        break;
    default:
        break;
    }
    return true;
}

// The counterpart of AbrePortaFiscal. elginIfCheck and CapturaSerial call it to release the port
// they opened through the driver; a branch whose driver is absent has nothing to close.
void FrontRoutines::FechaPortaFiscal()
{
    switch (branchFor(Op::ClosePort, model())) {
    case Branch::Mp20Fi:
        if (mp20())
            mp20()->Mp20ClosePort();
        break;
    case Branch::Yanco:
    case Branch::Bema2:
        bematech().FechaPorta();
        break;
    case Branch::Daruma:
        if (daruma())
            daruma()->FechaPorta();
        break;
    case Branch::Sweda:
        if (sweda())
            sweda()->FechaPorta();
        break;
    case Branch::ElginIf500:
        if (elginIf())
            elginIf()->ClosePort();
        break;
    case Branch::ElginFit:
        if (elginFit())
            elginFit()->ClosePort();
        break;
    case Branch::Epson:
        if (epson())
            epson()->ClosePort();
        break;
    default:
        // The Urano libraries keep their port for the run.
        break;
    }
}

// Tells whether the connected printer is the one stored and agrees with this computer. Most
// branches compare serial, date and clock in that order and stop at the first that differs, with
// the message already shown. A model without a check of its own passes.
bool FrontRoutines::VerificaImpressoraFiscal()
{
    hub_.clock().ReadServerDate();
    switch (branchFor(Op::Check, model())) {
    case Branch::Mp20Fi:
        // This branch compares the serial alone; neither date nor clock is looked at.
        return !mp20() || sameSerial(mp20()->Mp20ReadFiscalIdentification(), state().SerieFiscal);
    case Branch::Yanco:
    case Branch::Bema2:
        return bematechCheck();
    case Branch::Daruma:
        return darumaCheck();
    case Branch::Sweda:
        return swedaCheck();
    case Branch::UranoFit:
        return uranoFitCheck();
    case Branch::Urano1Efc:
        return urano1EfcCheck();
    case Branch::Schalter:
        return schalterCheck();
    case Branch::ElginIf500:
        return elginIfCheck();
    case Branch::ElginFit:
        return elginFitCheck();
    case Branch::Epson:
        return epsonCheck();
    default:
        return true;
    }
}

// Compares without the blanks around either text. It shows the message itself, so a caller has
// just to return false.
bool FrontRoutines::sameSerial(const QString& printer, const QString& stored)
{
    if (printer.trimmed() == stored.trimmed())
        return true;
    message(nickname(u", A Impressora Fiscal não é a mesma da Instalação !!!"_s), u"Atenção"_s, u"OK"_s, ui::clYellow);
    return false;
}

// The first text is what the message shows and the second is what is compared, so a caller can
// show the printer's own writing and compare it as dd/mm/yyyy. The expected date is the one in the
// settings, brought to that same form.
bool FrontRoutines::sameDate(const QString& shown, const QString& compared)
{
    const QString expected = shell::FormatDateText(shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)));
    if (compared == expected)
        return true;
    message(nickname(u", A data da Impressora ["_s + shown + u"] está diferente da Data do Micro ["_s + expected +
                     u"] não é possível continuar !!!"_s),
            u"Operação Incorreta"_s, u"OK"_s, ui::clYellow);
    return false;
}

namespace {

// A date text as the hub reads it, written dd/mm/yyyy.
QString normalDate(const QString& text) { return shell::FormatDateText(shell::ParseDateText(text)); }
// Hours and minutes of a time text at those positions (from 0); -1 when
// they are no number.
int timePart(const QString& text, int at)
{
    // In "093015" position 2 gives 30, and in "09:30" position 3 does. Past the end of the text
    // there is no number, and the -1 then makes clockCheck refuse the time.
    bool ok = false;
    const int v = text.mid(at, 2).toInt(&ok);
    return ok ? v : -1;
}
// A date without "/": the text before its first blank, its characters
// 1-2, 3-4 and the year's joined by "/" and written dd/mm/yyyy.
QString slashedDate(const QString& text, int yearWidth)
{
    // A text that has slashes goes back untouched, and the callers bring it to dd/mm/yyyy with
    // normalDate. Without slashes, "010224" and width 2 give "01/02/24" before the rewriting, and
    // "01022024" and width 4 give "01/02/2024".
    if (text.contains(u'/'))
        return text;
    const QString d = text.section(u' ', 0, 0);
    return normalDate(d.mid(0, 2) + u"/"_s + d.mid(2, 2) + u"/"_s + d.mid(4, yearWidth));
}

} // namespace

// Opens the port, then compares serial, date and time. Like the other checks here it passes when
// the driver is absent, so a computer without the driver is not stopped.
bool FrontRoutines::uranoFitCheck()
{
    TUranoTermicaImp* d = uranoFit();
    if (!d)
        return true;
    AbrePortaFiscal(state().PortaFiscalNome);
    QString serial;
    d->ReadSerialNumber(serial);
    if (!sameSerial(serial.trimmed(), state().SerieFiscal))
        return false;
    // Blanks replace the values of an earlier reading before the driver is asked, so an old date
    // or time cannot be taken for a new one.
    state().DataImpressora = QString(6, u' ');
    state().HoraImpressora = QString(6, u' ');
    d->ReadDate(state().DataImpressora);
    d->ReadTime(state().HoraImpressora);
    const QString date = state().DataImpressora, time = state().HoraImpressora;
    // The date serves for both showing and comparing, so the driver has to deliver it as
    // dd/mm/yyyy for the check to pass.
    if (!sameDate(date, date))
        return false;
    // Hours, minutes and seconds stand at 0, 3 and 6, as in "09:30:15". Seconds that are not there
    // come as -1 and are raised to 0, so that "09:30" still makes a valid time.
    return clockCheck(time, timePart(time, 0), timePart(time, 3), std::max(0, timePart(time, 6)));
}

// The readings go into local texts here and not into the state, so the date and time kept there
// are those of an earlier check by another branch, if any.
bool FrontRoutines::urano1EfcCheck()
{
    TUranoImp* d = urano1Efc();
    if (!d)
        return true;
    QString serial, date, time;
    d->Serial(serial);
    if (!sameSerial(serial.trimmed(), state().SerieFiscal.trimmed()))
        return false;
    d->Data(date);
    date = date.trimmed();
    // The printer's text is shown as read and compared after normalDate, so its own way of writing
    // the date need not be dd/mm/yyyy.
    if (!sameDate(date, normalDate(date)))
        return false;
    d->Hora(time);
    time = time.trimmed();
    // Seconds are not read and count as 0. The last argument selects the second wording of the
    // clock message.
    return clockCheck(time, timePart(time, 0), timePart(time, 3), 0, true);
}

// One call gives date and time in a single text, which is cut by position below.
bool FrontRoutines::schalterCheck()
{
    TSchalterImp* d = schalter();
    if (!d)
        return true;
    QString serial, moment;
    d->Serial(serial);
    if (!sameSerial(serial.trimmed(), state().SerieFiscal.trimmed()))
        return false;
    d->DataHora(moment);
    if (!sameDate(moment.mid(0, 10), moment.mid(0, 10)))
        return false;
    // The time follows the ten characters of the date without a gap: "01/02/202409:30" gives
    // "09:30", with the hours at 0 and the minutes at 3.
    const QString time = moment.mid(10, 5);
    return clockCheck(time, timePart(time, 0), timePart(time, 3), 0, true);
}

// Opens the port through the driver and holds the result in a variable, so that the port is closed
// at the one return below whichever comparison failed.
bool FrontRoutines::elginIfCheck()
{
    TElginImp* d = elginIf();
    if (!d)
        return true;
    d->OpenPort(state().PortaFiscalNome);
    // Turns true only if serial, date and clock have all passed.
    bool passed = false;
    QString serial;
    d->ReadSerialNumber(serial);
    if (sameSerial(serial.trimmed(), state().SerieFiscal)) {
        QString moment;
        d->ReadDateTime(moment);
        moment = moment.trimmed();
        // The text reads like "01/02/2024 09:30:15": ten characters of date, the hours at 11 and
        // the minutes at 14. The seconds are not used.
        const QString date = moment.mid(0, 10);
        if (sameDate(date, date))
            passed = clockCheck(moment.mid(11, 2) + u":"_s + moment.mid(14, 2), timePart(moment, 11),
                                timePart(moment, 14));
    }
    FechaPortaFiscal();
    return passed;
}

// Compares serial, date and time without opening the port here; the date may come with or without
// slashes.
bool FrontRoutines::elginFitCheck()
{
    TElginTermicaImp* d = elginFit();
    if (!d)
        return true;
    QString serial, date, time;
    d->ReadSerialNumber(serial);
    if (!sameSerial(serial.trimmed(), state().SerieFiscal.trimmed()))
        return false;
    d->ReadDate(date);
    // This maker's date without slashes has a two-digit year. A date with slashes passes through,
    // and normalDate in the next test brings both to one form.
    date = slashedDate(date.trimmed(), 2);
    if (!sameDate(date, normalDate(date)))
        return false;
    d->ReadTime(time);
    time = time.trimmed();
    // The time has no separators, so the minutes of "093015" start at 2 and not at 3.
    return clockCheck(time, timePart(time, 0), timePart(time, 2), 0, true);
}

// Works as elginFitCheck does, except that it opens the port first and reads a four-digit year.
bool FrontRoutines::epsonCheck()
{
    TEpsonTermicaImp* d = epson();
    if (!d)
        return true;
    // The text just has to differ from "Abrir Cupom", which is the one that makes AbrePortaFiscal
    // run the checks. For this branch the call also closes a port that was open.
    AbrePortaFiscal(u"S"_s);
    QString serial, date, time;
    d->ReadSerialNumber(serial);
    if (!sameSerial(serial.trimmed(), state().SerieFiscal.trimmed()))
        return false;
    d->ReadDate(date);
    // The width 4 takes the whole year of "01022024".
    date = slashedDate(date.trimmed(), 4);
    if (!sameDate(date, normalDate(date)))
        return false;
    d->ReadTime(time);
    time = time.trimmed();
    return clockCheck(time, timePart(time, 0), timePart(time, 2), 0, true);
}

// Compares the serial here and leaves date and clock to dateAndClockCheck, the common end of the
// checks whose drivers leave both readings in the state.
bool FrontRoutines::swedaCheck()
{
    TSwedaTermicaImp* d = sweda();
    if (!d)
        return true;
    AbrePortaFiscal(state().PortaFiscalNome);
    if (d->PegaNumeroSerie().trimmed() != state().SerieFiscal) {
        message(nickname(u", A Impressora Fiscal não é a mesma da Instalação !!!"_s), u"Atenção"_s, u"OK"_s,
                ui::clYellow);
        return false;
    }
    // Puts the printer's date and time into the session's state, from where the next line reads
    // them; the two have to stay in this order.
    d->DataHora();
    return dateAndClockCheck(state().DataImpressora, state().HoraImpressora);
}

// Asks first whether the printer answers at all, then compares serial, date and clock. The later
// steps would otherwise blame a silent printer for a wrong serial.
bool FrontRoutines::darumaCheck()
{
    TDarumaImp* d = daruma();
    if (!d)
        return true;
    QString first, second;
    // Zero or less means no answer here, and gets a message of its own.
    if (d->RetornaErroExtendido(first, second) <= 0) {
        message(u"Impressora não responde !!!"_s, u"Erro de Comunicacao"_s, u"OK"_s, ui::clRed);
        return false;
    }
    const QString stored = state().SerieFiscal;
    // The printer's serial is cut to the length of the stored one, so a stored "ABC123" matches a
    // printer that answers "ABC123XYZ".
    if (d->PegaNumeroSerie().left(int(stored.size())).trimmed() != stored) {
        message(nickname(u", A Impressora Fiscal não é a mesma da Instalação !!!"_s), u"Atenção"_s, u"OK"_s,
                ui::clYellow);
        return false;
    }
    state().DataImpressora = QString(250, QLatin1Char(' '));
    state().HoraImpressora = QString(250, QLatin1Char(' '));
    d->DataHora();
    return dateAndClockCheck(state().DataImpressora, state().HoraImpressora);
}

// Used for both Bematech branches. The serial is compared once after each activation, while date
// and clock are compared on every call.
bool FrontRoutines::bematechCheck()
{
    TYancoImp& library = bematech();
    const QString stored = state().SerieFiscal;
    if (VerificarSerialFiscal) {
        QString serial;
        library.PegaNumeroSerie(serial);
        if (serial.left(int(stored.size())).trimmed() != stored) {
            message(nickname(u", A Impressora Fiscal não é a mesma da Instalação !!!"_s), u"Atenção"_s, u"OK"_s,
                    ui::clYellow);
            return false;
        }
        // Cleared after a match and not before, so a wrong printer is refused again on the next
        // call.
        VerificarSerialFiscal = false;
    }

    state().DataImpressora = QString(6, QLatin1Char(' '));
    state().HoraImpressora = QString(6, QLatin1Char(' '));
    library.DataHora();
    return dateAndClockCheck(state().DataImpressora, state().HoraImpressora);
}

// Takes the date as ddmmyy and the time as hhmm, with whatever follows ignored. The date comes
// first, because the clock comparison looks at the time of day alone.
bool FrontRoutines::dateAndClockCheck(const QString& d, const QString& h)
{
    // "010224" becomes "01/02/2024": the century is fixed in the text, and the result must equal
    // the expected dd/mm/yyyy exactly.
    const QString printerDate = d.mid(0, 2) + u"/"_s + d.mid(2, 2) + u"/20"_s + d.mid(4, 2);
    const QString expected = shell::FormatDateText(shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)));
    if (printerDate != expected) {
        message(nickname(u", A data da Impressora ["_s + printerDate + u"] está diferente da Data do Micro ["_s +
                         expected + u"] não é possível continuar !!!"_s),
                u"Operação Incorreta"_s, u"OK"_s, ui::clYellow);
        return false;
    }
    bool hoursOk = false, minutesOk = false;
    const int hours = h.mid(0, 2).toInt(&hoursOk);
    const int minutes = h.mid(2, 2).toInt(&minutesOk);
    // A time that is not made of digits goes on as -1, which clockCheck reports as a printer it
    // cannot understand, not as a difference between clocks.
    if (!hoursOk || !minutesOk)
        return clockCheck(QString(), -1, -1);
    return clockCheck(h.mid(0, 2) + u":"_s + h.mid(2, 2), hours, minutes);
}

// Compares the printer's time of day with the workstation's and shows the message when it refuses.
// The text argument is just for the message; the numbers decide.
bool FrontRoutines::clockCheck(const QString& printerTimeText, int hours, int minutes, int seconds, bool variantB)
{
    const QTime printer(hours, minutes, seconds);
    if (!printer.isValid()) {
        // A printer time that is no time of day: the printer is not
        // understood.
        message(nickname(u", não foi possível comunicar com a Impressora, impossível continuar !!! !!!"_s),
                u"Operação Incorreta"_s, u"OK"_s, ui::clYellow);
        return false;
    }
    const QTime here = workstationTime();
    // The difference is a fraction of a day, and 0.0104 of a day is 898.56 seconds, a little under
    // fifteen minutes. Fourteen minutes give 0.0097 and pass; fifteen give 0.0104167 and are
    // refused.
    const double days = std::abs(printer.msecsSinceStartOfDay() - here.msecsSinceStartOfDay()) / 86400000.0;
    if (days < 0.0104)
        return true;
    message(nickname((variantB ? u", Existe uma diferença de + de 15 minutos permitida por lei entre a Impressora Fiscal ["_s
                               : u", Existe uma diferença de + de 15 minutos permitida por lei entre a hora da Impressora Fiscal ["_s) +
                     printerTimeText + u"] e o Computador ["_s + here.toString(u"hh:mm:ss"_s) +
                     u"], resolva este conflito, não é possível continuar !!!"_s),
            u"Operação Incorreta"_s, u"OK"_s, ui::clYellow);
    return false;
}

// A branch without such a question, or whose driver is absent, counts as switched on, so that it
// does not hold up the operation.
bool FrontRoutines::IsFiscalPrinterOn()
{
    switch (branchFor(Op::PrinterOn, model())) {
    case Branch::Yanco:
    case Branch::Bema2:
        return bematech().VerificaImpressoraLigada();
    case Branch::Daruma:
        return !daruma() || daruma()->VerificaImpressoraLigada();
    case Branch::Sweda:
        return !sweda() || sweda()->VerificaImpressoraLigada();
    case Branch::ElginFit:
        return !elginFit() || elginFit()->IsPrinterOn();
    default:
        return true;
    }
}

// Brings the makers' answers to one number: 1 for ready and 0 for not ready. The Daruma branch
// passes on its driver's number, which darumaCheck takes as no answer when it is zero or less.
int FrontRoutines::CheckFiscalPrinterStatus()
{
    switch (branchFor(Op::Status, model())) {
    case Branch::Yanco:
    case Branch::Bema2:
        return bematech().RetornaErroExtendido() ? 1 : 0;
    case Branch::Daruma:
        // The two status fields of the state go along with the call.
        return daruma() ? daruma()->RetornaErroExtendido(state().StatusImpressora1, state().StatusImpressora2) : 1;
    case Branch::Sweda:
        return !sweda() || sweda()->VerificaStatusImpressora() ? 1 : 0;
    case Branch::Epson: {
        // Gives the library twenty writable characters and a closing zero to write its state into;
        // what it writes is not used, just the number it returns.
        QByteArray buffer(20, ' ');
        buffer.append('\0');
        return ecf::interfaceEpson().EPSON_Obter_Estado_Impressora(buffer.data()) == 1 ? 0 : 1;
    }
    default:
        // A model without a status of its own, or whose driver this program
        // does not have, is taken as ready.
        return 1;
    }
}

bool FrontRoutines::IsSwedaModel() const { return inList(model(), QLatin1String(kSwedaList)); }

// ------------------------------------------------------------------ coupon of a stored sale

void FrontRoutines::PegaPagamentos() { fiscal::PegaPagamentos(hub_, state()); }

// Gives the register under which the printer holds a tax code, and tells through held whether it
// holds it. The code may be a rate, such as "18,00", or a register already. If the printer does
// not hold it, the code comes back unchanged, so the return value alone does not tell the two
// cases apart.
QString FrontRoutines::RegistroAliquota(const QString& codigo, bool& held)
{
    // A model without a rate table here, or without a driver, keeps this true and gives the code
    // back: what cannot be looked up is not refused.
    held = true;
    const Branch branch = branchFor(Op::Rates, model());
    FiscalDriver* driver = session_->driver();
    QString reg = codigo;
    switch (branch) {
    case Branch::Yanco:
    case Branch::Bema2: {
        QString rates;
        bematech().RetornaAliquotaImpressora(rates);
        reg = rateRegister(codigo, rates, registerCodes(branch));
        held = !reg.isEmpty();
        break;
    }
    // The other makers' tables, read by their drivers.
    case Branch::Daruma:
    case Branch::ElginFit:
        if (driver) {
            reg = rateRegister(codigo, driver->taxRates(), registerCodes(branch));
            held = !reg.isEmpty();
        }
        break;
    case Branch::UranoFit:
        // This table confirms register numbers and does not translate rates: "01" is held when the
        // list has two rates, while "18,00" is not found.
        if (driver)
            held = listRateProgrammed(codigo, driver->taxRates(), registerCodes(branch));
        break;
    case Branch::Epson:
        if (driver) {
            reg = epsonRateRegister(codigo, driver->taxRates());
            held = !reg.isEmpty();
        }
        break;
    default:
        break;
    }
    // After a failed lookup the register is empty, hence the code itself is returned.
    return held ? reg : codigo;
}

// Asks for the held flag and drops the register; the message is shown here, so callers need not
// repeat it.
bool FrontRoutines::AliquotaImpressora(const QString& codigo)
{
    bool found = true;
    RegistroAliquota(codigo, found);
    if (!found)
        message(u"A alíquota \""_s + codigo + u"\" não está programada na impressora fiscal"_s, u"Alíquota"_s, u"OK"_s,
                ui::clRed);
    return found;
}

QString FrontRoutines::dayReduced() const
{
    // The Z reductions this workstation made are in the month's audit lines,
    // each with the machine in its header and the moment it was made.
    db::Query z(&hub_.ZivaraRede);
    // Finds the latest reduction since the start of the database's current day. max() without
    // grouping gives one row even if no line matches, so isEmpty() is not the sign that no
    // reduction was made.
    if (!z.open(u"select date_format(max(Data),'%d/%m/%Y') from "_s + hub_.auditLog().auditTableName()
                + u" where Operacao='Fiscal' and Data>=curdate() and Detalhe like "_s
                + db::quote(u"%[Micro:"_s + db::likeText(shell::cfg::text(hub_.settings, shell::cfg::InfoMaquina)) + u"]%Redução Z"_s))
        || z.isEmpty())
        return {};
    return z.field(0).asString().trimmed();
}

// Builds the query for the lines of a stored document, in the order of their recno, which is the
// order they are printed in. The table name cannot be quoted as a value, so one that is not a
// plain name gives way to vendadet. The condition goes in as SQL, in parentheses so that an "or"
// inside it cannot loosen the tests on number and company.
QString FrontRoutines::storedLinesSql(const QString& numero, const CupomOrigem& origem) const
{
    return u"select * from "_s + (db::isPlainTableName(origem.tabela) ? origem.tabela : u"vendadet"_s)
           + u" where Numero="_s + db::quote(numero) + u" and Empresa="_s
           + db::quote(origem.empresa.isEmpty() ? company() : origem.empresa)
           + (origem.condicao.isEmpty() ? QString() : u" and ("_s + origem.condicao + u')') + u" order by recno"_s;
}

// Opens a coupon, sells each stored line and cancels those marked R, and leaves the coupon open
// for TotalizaCupom to close. If the opening or an item is refused, it does not return but ends in
// a quiet abort, so the caller's next steps do not run.
void FrontRoutines::ImprimeCupomVenda(const QString& numero, const CupomOrigem& origem)
{
    // A stored sale's coupon sells its lines alone: the goods returned at a
    // counter's sale of this workstation are none of its payments.
    state().TotalItensTroca = 0;

    // The marker of the open coupon, through a temporary file.
    const QString temporary = programFile(hub_, u"cupom.txt"_s);
    const QString marker = programFile(hub_, u"txt/cupom.txt"_s);
    // The marker is written in full in the program folder and then copied to its place. If the
    // first file cannot be written, an earlier marker stays untouched.
    if (os::writeLines(temporary, {u"abriu"_s})) {
        QDir().mkpath(QFileInfo(marker).absolutePath());
        // QFile::copy does not overwrite, so an old marker has to go first.
        QFile::remove(marker);
        QFile::copy(temporary, marker);
        QFile::remove(temporary);
    }

    StatusPanel status(hub_, u"Abrindo Cupom Fiscal"_s);
    const Branch branch = branchFor(Op::Coupon, model());
    // Stays false when no branch matches or the branch's driver is absent, which leads to the same
    // message as a printer that refuses.
    bool opened = false;
    if (branch == Branch::Yanco || branch == Branch::Bema2)
        opened = bematech().AbrirCupom(QString(), QString(), QString());
    else if (branch == Branch::Daruma && daruma())
        opened = daruma()->AbrirCupom();
    else if (branch == Branch::Sweda && sweda())
        opened = sweda()->AbrirCupomSweda(QString(), QString(), QString());
    else if (branch == Branch::ElginFit && elginFit())
        opened = elginFit()->OpenCoupon(QString(), QString(), QString());
    else if (branch == Branch::UranoFit && uranoFit())
        opened = uranoFit()->OpenCoupon(QString(), QString(), QString(), QString());
    else if (branch == Branch::ElginIf500 && elginIf())
        opened = elginIf()->OpenCoupon();
    else if (branch == Branch::Mp20Fi && mp20())
        opened = mp20()->Mp20OpenCoupon();
    else if (FiscalDriver* counter = counterCouponDriver(branch)) {
        // Opened as the counter opens its coupon on the model: the Epson's
        // port first. An opening the driver refuses with its own message
        // leaves no coupon open, and no marker.
        try {
            // The port is opened first on the models whose traits ask for it, and if that fails
            // the coupon is not tried.
            opened = (!printerTraits(model()).items.portBeforeOpening || AbrePortaFiscal(u"Abrir Cupom"_s))
                     && counter->openCoupon(QString(), QString(), QString());
        } catch (const ui::QuietAbort&) {
            status.hide();
            QFile::remove(marker);
            // The driver has shown its own message, so the exception goes on to the caller without
            // the general one below.
            throw;
        }
    }
    status.hide();
    if (!opened) {
        // A printer whose day this workstation reduced takes no coupon
        // until the next day, whatever else is right with it.
        const QString reduced = dayReduced();
        // A day already reduced changes the advice: checking paper and cover would not help, and
        // the text tells the user to print the coupon on the next day.
        message(reduced.isEmpty()
                    ? nickname(u", não foi possível Abrir Cupom na Impressora Fiscal: confira se ela está ligada, com papel e com a "
                               "tampa fechada, e o seu modelo em Configuração Global, página Impressora Fiscal; depois tente de novo."_s)
                    : nickname(u", "_s + dayReducedText(reduced)
                               + u". O documento fica gravado; emita o seu Cupom no dia seguinte."_s),
                u"Alerta"_s, u"ERRO"_s, ui::clRed);
        // No coupon is open, so the marker has to go before the abort leaves the method.
        QFile::remove(marker);
        ui::quietAbort();
    }

    db::Query lines;
    hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede, storedLinesSql(numero, origem), true);
    for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
        // A REPIQUE line is stored with the sale but not sold on the printer; GetItemPosition
        // leaves it out of the count in the same way.
        if (lines.fieldByName(u"Codigo"_s).asString() != u"REPIQUE"_s) {
            status.show(u"Imprimindo Item "_s + lines.fieldByName(u"Descricao"_s).asString());
            bool sold = false;
            // The makers take the same fields in different orders: Bematech wants the surcharge
            // before the discount, the others the discount first, and Sweda takes quantity and
            // amounts as text. A change to one call cannot simply be copied to the next.
            if (branch == Branch::Yanco || branch == Branch::Bema2)
                sold = bematech().ImprimaItem(
                    lines.fieldByName(u"Codigo"_s).asString(), lines.fieldByName(u"CodigoFornecedor"_s).asString(),
                    lines.fieldByName(u"Unidade"_s).asString().trimmed(), lines.fieldByName(u"VlAcrescimo"_s).asFloat(),
                    lines.fieldByName(u"VlDesconto"_s).asFloat(), lines.fieldByName(u"PrecoVenda"_s).asFloat(),
                    lines.fieldByName(u"Qtde"_s).asFloat(), lines.fieldByName(u"SitTrib"_s).asString(), QString(),
                    lines.fieldByName(u"Descricao"_s).asString());
            else if (branch == Branch::Daruma && daruma())
                sold = daruma()->ImprimaItem(
                    lines.fieldByName(u"Codigo"_s).asString(), lines.fieldByName(u"CodigoFornecedor"_s).asString(),
                    lines.fieldByName(u"Descricao"_s).asString(), QString(), lines.fieldByName(u"SitTrib"_s).asString(),
                    u"L"_s, lines.fieldByName(u"Qtde"_s).asFloat(), lines.fieldByName(u"PrecoVenda"_s).asFloat(),
                    lines.fieldByName(u"VlDesconto"_s).asFloat(), lines.fieldByName(u"VlAcrescimo"_s).asFloat());
            else if (branch == Branch::Sweda && sweda())
                sold = sweda()->ImprimaItem(
                    lines.fieldByName(u"Codigo"_s).asString(), lines.fieldByName(u"CodigoFornecedor"_s).asString(),
                    lines.fieldByName(u"Descricao"_s).asString(), lines.fieldByName(u"Qtde"_s).asString(),
                    lines.fieldByName(u"PrecoVenda"_s).asString(), lines.fieldByName(u"VlDesconto"_s).asString(),
                    lines.fieldByName(u"VlAcrescimo"_s).asString(), QString(), lines.fieldByName(u"SitTrib"_s).asString());
            else if (branch == Branch::ElginFit && elginFit())
                sold = elginFit()->SellItem(
                    lines.fieldByName(u"Codigo"_s).asString(), lines.fieldByName(u"CodigoFornecedor"_s).asString(),
                    lines.fieldByName(u"Descricao"_s).asString(), lines.fieldByName(u"SitTrib"_s).asString(), QString(),
                    lines.fieldByName(u"SitTrib"_s).asString(), lines.fieldByName(u"Unidade"_s).asString(),
                    lines.fieldByName(u"Qtde"_s).asFloat(), lines.fieldByName(u"PrecoVenda"_s).asFloat(),
                    lines.fieldByName(u"VlDesconto"_s).asFloat(), lines.fieldByName(u"VlAcrescimo"_s).asFloat());
            else if (branch == Branch::UranoFit && uranoFit())
                sold = uranoFit()->SellItem(
                    lines.fieldByName(u"Codigo"_s).asString(), lines.fieldByName(u"CodigoFornecedor"_s).asString(),
                    lines.fieldByName(u"Descricao"_s).asString(), QString(), lines.fieldByName(u"SitTrib"_s).asString(),
                    lines.fieldByName(u"Unidade"_s).asString(), lines.fieldByName(u"Qtde"_s).asFloat(),
                    lines.fieldByName(u"PrecoVenda"_s).asFloat(), lines.fieldByName(u"VlDesconto"_s).asFloat(),
                    lines.fieldByName(u"VlAcrescimo"_s).asFloat());
            else if (branch == Branch::ElginIf500 && elginIf())
                sold = elginIf()->SellItem(
                    lines.fieldByName(u"Codigo"_s).asString(), lines.fieldByName(u"CodigoFornecedor"_s).asString(),
                    lines.fieldByName(u"Descricao"_s).asString(), QString(), lines.fieldByName(u"SitTrib"_s).asString(),
                    lines.fieldByName(u"Unidade"_s).asString(), lines.fieldByName(u"Qtde"_s).asFloat(),
                    lines.fieldByName(u"PrecoVenda"_s).asFloat(), lines.fieldByName(u"VlDesconto"_s).asFloat(),
                    lines.fieldByName(u"VlAcrescimo"_s).asFloat());
            else if (branch == Branch::Mp20Fi && mp20())
                sold = mp20()->Mp20SellItem(
                    lines.fieldByName(u"Codigo"_s).asString(), lines.fieldByName(u"CodigoFornecedor"_s).asString(),
                    lines.fieldByName(u"Descricao"_s).asString(), QString(), lines.fieldByName(u"SitTrib"_s).asString(),
                    lines.fieldByName(u"Qtde"_s).asFloat(), lines.fieldByName(u"PrecoVenda"_s).asFloat(),
                    lines.fieldByName(u"VlDesconto"_s).asFloat(), lines.fieldByName(u"VlAcrescimo"_s).asFloat());
            else if (FiscalDriver* counter = counterCouponDriver(branch))
                sold = counter->sellItem(saleItemOfRow(lines));
            if (!sold) {
                // The coupon stays open on the printer, and so does its
                // marker: the caller must not close a partial coupon.
                status.hide();
                message(nickname(u", não foi possível Lançar o item !!!"_s), u"Alerta"_s, u"ERRO"_s, ui::clRed);
                ui::quietAbort();
            }
        }
        // A cancelled line is sold first and cancelled right after. The printer then counts it as
        // an item, and the numbers of the lines after it agree with GetItemPosition.
        if (lines.fieldByName(u"Tipo"_s).asString() == u"R"_s) {
            // The number is three digits with leading zeros, such as "003"; the drivers that want
            // a number convert it.
            const QString item = GetItemPosition(int(lines.fieldByName(u"Recno"_s).asInteger()), 3, numero);
            // The branch is looked up again for the cancelling, since the model table answers by
            // operation and need not give the coupon's branch here.
            if (branchFor(Op::CancelItem, model()) == Branch::Yanco ||
                branchFor(Op::CancelItem, model()) == Branch::Bema2)
                bematech().CancelaItemYanco(item);
            else if (branchFor(Op::CancelItem, model()) == Branch::Daruma && daruma())
                daruma()->CancelaItem(item);
            else if (branchFor(Op::CancelItem, model()) == Branch::Sweda && sweda())
                sweda()->CancelaItemSweda(item);
            else if (branchFor(Op::CancelItem, model()) == Branch::ElginFit && elginFit())
                elginFit()->CancelItem(item);
            else if (branchFor(Op::CancelItem, model()) == Branch::UranoFit && uranoFit())
                uranoFit()->CancelItem(item.toInt());
            else if (branchFor(Op::CancelItem, model()) == Branch::ElginIf500 && elginIf())
                elginIf()->CancelItem(item.toInt());
            else if (branchFor(Op::CancelItem, model()) == Branch::Mp20Fi && mp20())
                mp20()->Mp20CancelItem(item);
            else if (FiscalDriver* counter = counterCouponDriver(branchFor(Op::CancelItem, model())))
                counter->cancelItem(item);
        }
    }
}

FiscalDriver* FrontRoutines::couponDriver() { return session_->driver(); }

// Finds the number under which the printer knows a stored line, by counting the lines of the sale
// in the order they were printed. The result is padded with zeros to the given width.
QString FrontRoutines::GetItemPosition(int recnoLinha, int largura, const QString& numero)
{
    // The lines sold, in the order they were printed: a REPIQUE line is not
    // printed and takes no item number.
    db::Query lines;
    hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede,
                                 u"select recno,codigo from vendadet where numero="_s + db::quote(numero) +
                                     u" and empresa="_s + db::quote(company()) + u" order by recno"_s,
                                 true);
    qint64 position = 0;
    for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
        if (lines.field(1).asString() != u"REPIQUE"_s)
            ++position;
        // The count includes the line sought. With an item at recno 10, a REPIQUE at 11 and an
        // item at 12, recno 12 gives 2, or "002" at width 3. A recno that is not in the sale runs
        // to the end and gives the number of all items.
        if (lines.field(0).asInteger() == recnoLinha)
            break;
    }
    return shell::FormatZeroPadded(position, largura);
}

// Closes the coupon ImprimeCupomVenda left open. It gathers customer, seller, payment forms and
// discount into one CouponClose, which most drivers take whole, and then records the sale in the
// audit log.
void FrontRoutines::TotalizaCupom(const QString& numero, const QString& forma1, const QString& forma2,
                                  const QString& forma3, const QString& forma4)
{
    StatusPanel status(hub_, u"Totalizando Cupom Fiscal"_s);
    db::Query sale;
    hub_.sql().OpenQueryRetrying(sale, hub_.ZivaraRede,
                                 u"select * from venda where Numero="_s + db::quote(numero) + u" and Empresa="_s +
                                     db::quote(company()),
                                 true);
    CouponClose close;
    close.forms = {forma1, forma2, forma3, forma4};
    // Without the sale's row the coupon is still closed, with the payment forms alone and neither
    // customer nor discount.
    if (sale.isOpen() && !sale.isEmpty()) {
        close.customer = sale.fieldByName(u"Cliente"_s).asString();
        close.seller = sale.fieldByName(u"Vendedor"_s).asString();
        close.discountValue = shell::ParseFloatText(sale.fieldByName(u"DescontoTotal"_s).asString());
        // The percentage the discount is of the coupon: the lines sold, net
        // of their own discounts, less the cancelled ones.
        db::Query lines;
        // The lines serve just to work out the percentage. Without a discount the query stays
        // closed, the loop is skipped and the percentage is 0.
        if (close.discountValue != 0)
            hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede, storedLinesSql(numero, {}), true);
        qint64 cents = 0;
        for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
            if (lines.fieldByName(u"Codigo"_s).asString() == u"REPIQUE"_s || lines.fieldByName(u"Tipo"_s).asString() == u"R"_s)
                continue;
            const double quantity = lines.fieldByName(u"Qtde"_s).asFloat();
            // Each line is rounded to whole cents before it is added, so the sum has no fractions.
            // Two units at 10,00 with 0,50 off each give 2000 less 100, or 1900 cents.
            cents += qRound64(quantity * (lines.fieldByName(u"PrecoVenda"_s).asFloat()
                                          + lines.fieldByName(u"VlAcrescimo"_s).asFloat()) * 100)
                     - qRound64(quantity * lines.fieldByName(u"VlDesconto"_s).asFloat() * 100);
        }
        // The value is in currency and the sum in cents, hence the factor 10000: a discount of
        // 1,90 on 1900 cents is 10 percent. A sum of zero or less gives 0 and avoids the division.
        close.discountPercent = cents > 0 ? close.discountValue * 10000 / double(cents) : 0;
    }
    const Branch branch = branchFor(Op::Close, model());
    switch (branch) {
    case Branch::Yanco:
    case Branch::Bema2:
        bematech().FecharCupom(close);
        break;
    case Branch::Sweda:
        if (sweda())
            sweda()->FecharCupom(close);
        break;
    case Branch::Daruma:
        // Closed as the counter closes it, with the sale's discount; the
        // sale's number goes with it.
        if (daruma()) {
            close.saleNumber = numero;
            daruma()->closeCoupon(close);
        }
        break;
    case Branch::ElginFit:
        // This driver takes the fields one by one and wants the sale's number and the form used
        // for exchanges besides.
        if (elginFit())
            elginFit()->CloseCoupon(close.customer, close.seller, close.forms, numero, close.discountValue, 0, nullptr,
                                    state().FormaPagamentoTroca);
        break;
    case Branch::UranoFit:
        if (uranoFit())
            uranoFit()->closeCoupon(close);
        break;
    case Branch::ElginIf500:
        if (elginIf())
            elginIf()->CloseCoupon(close.customer, close.seller, close.forms, close.discountValue, 0, nullptr);
        break;
    case Branch::Mp20Fi:
        if (mp20())
            mp20()->closeCoupon(close);
        break;
    case Branch::Epson:
    case Branch::Schalter:
    case Branch::Urano1Efc:
        if (FiscalDriver* counter = counterCouponDriver(branch))
            counter->closeCoupon(close);
        break;
    default:
        break;
    }
    hub_.auditLog().WriteAuditLog(u"VENDA"_s, u"Gerou Venda ["_s + numero + u"]"_s);
    // What a failed copy of the marker may have left; the marker itself is
    // the caller's to delete after its posting.
    QFile::remove(programFile(hub_, u"cupom.txt"_s));
}

// ------------------------------------------------------------------ data by name

bool FrontRoutines::LeInformacaoFiscal(const QString& nome, QString& valor)
{
    // The value starts empty and stays so for an unknown name or one without a source. Every
    // return is true, so an empty value is the one sign that nothing was read.
    valor.clear();
    const InformationRow* row = informationRow(nome);
    if (!row)
        return true;
    const QString n = QLatin1String(row->name);
    // The family code set by the activation decides who is asked: "25" reads items by index, "03"
    // asks the Bematech library and "07" asks the driver by name.
    const QString code = state().familyCode;
    FiscalDriver* driver = session_->driver();
    if (code == u"25"_s && driver) {
        // The serial has a reading of its own. Any other datum is read by index and size and then
        // cut to its value by darumaTreatment.
        valor = row->treatment == Treatment::Serial
                    ? driver->readSerial()
                    : darumaTreatment(n, driver->informationItem(QLatin1String(row->darumaIndex),
                                                                 QLatin1String(row->darumaSize)));
    }
    // Needs no driver in the session, because bematech() makes a library when there is none. Names
    // the library does not answer stay empty.
    if (code == u"03"_s && row->bematech)
        valor = bematech().information(n);
    if (code == u"07"_s && driver)
        valor = driver->information(n);
    return true;
}

QString FrontRoutines::LeInformacaoFiscal(const QString& nome)
{
    QString valor;
    LeInformacaoFiscal(nome, valor);
    return valor;
}

// ==================================================================== the screen

TGrRotinaFiscal::TGrRotinaFiscal(shell::HubContext& hub) : ui::Screen(nullptr), routines_(hub)
{
    setObjectName(u"GrRotinaFiscal"_s);
    setWindowTitle(u"Rotinas Genéricas Fiscais"_s);
    // Makes this object the run's front at once; from here on onFront, DriverDoCupom and
    // currentSession use its routines.
    theFront = this;
}

TGrRotinaFiscal::~TGrRotinaFiscal()
{
    // Clears the pointer just when it still names this object, so that the end of an older front
    // does not remove a newer one.
    if (theFront == this)
        theFront = nullptr;
}

TGrRotinaFiscal* TGrRotinaFiscal::instance() { return theFront; }

} // namespace fiscal::internal

// ==================================================================== the area's entry points

namespace fiscal {

// Copies one stored line into the item the common sellItem takes. The amounts are kept both as
// numbers and as text, so that each driver can use the form it needs without converting.
SaleItem saleItemOfRow(const db::Query& row)
{
    auto f = [&row](const char* name) { return row.fieldByName(QString::fromLatin1(name)); };
    SaleItem item;
    item.code = f("Codigo").asString();
    item.manufacturerCode = f("CodigoFornecedor").asString();
    item.unit = f("Unidade").asString();
    item.surchargePerUnit = f("VlAcrescimo").asFloat();
    item.discountPerUnit = f("VlDesconto").asFloat();
    item.unitPrice = f("PrecoVenda").asFloat();
    item.quantity = f("Qtde").asFloat();
    item.surchargeText = f("VlAcrescimo").asString();
    item.discountText = f("VlDesconto").asString();
    item.unitPriceText = f("PrecoVenda").asString();
    item.quantityText = f("Qtde").asString();
    item.taxCode = f("SitTrib").asString();
    item.description = f("Descricao").asString();
    return item;
}

using namespace Qt::StringLiterals;

namespace {

// Runs an operation on the run's front, or on routines made for the hub's
// configured model when no activation made one.
template <class F>
auto onFront(shell::HubContext& hub, F operation)
{
    // With a front, the operation shares its session, and so its driver, its state and what it
    // remembers of the printer.
    if (internal::TGrRotinaFiscal* front = internal::TGrRotinaFiscal::instance())
        return operation(front->routines());
    // These routines end with the call, together with their session and driver. An operation run
    // here must not return a pointer or reference into them, which is why DriverDoCupom and
    // currentSession ask the front directly.
    internal::FrontRoutines routines(hub);
    return operation(routines);
}

} // namespace

// Ties the screen names to what opens them. The front is created by the first activation and not
// here, so registering touches no printer.
void registerScreens()
{
    registerMenuScreens();
    registerPanelScreens();
    shell::Screens::registerOpener(fiscal::screens::AtivaImpressoraFiscal, [](const shell::ScreenRequest& r) {
        internal::TGrRotinaFiscal* front = internal::TGrRotinaFiscal::instance();
        if (!front) {
            // Made once; later activations use the same object again. It is the context of the
            // connection below, so if endFront deletes it earlier the connection goes with it and
            // it is not deleted twice.
            front = new internal::TGrRotinaFiscal(r.hub);
            // The front lives until the end of the run, before the hub's.
            if (QCoreApplication::instance())
                QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, front,
                                 [front] { delete front; });
        }
        front->AtivaImpressoraFiscal();
    });
    // The false asks for the quiet manner: a question just when forms are lacking and this printer
    // has not been answered for.
    shell::Screens::registerOpener(fiscal::screens::OfereceFormasPagamento, [](const shell::ScreenRequest& r) {
        OfereceProgramarFormas(r.hub, false);
    });
    shell::Screens::registerOpener(fiscal::screens::CapturaSerial, [](const shell::ScreenRequest& r) {
        const bool stored = CapturaSerial(r.hub);
        // The caller may leave the answer out, and is given "S" or "N" if it did not.
        if (r.answer)
            *r.answer = stored ? u"S"_s : u"N"_s;
    });
}

// Deleting null does nothing, so this may be called without an activation; the destructor clears
// the pointer for later callers.
void endFront() { delete internal::TGrRotinaFiscal::instance(); }

bool CapturaSerial(shell::HubContext& hub)
{
    return onFront(hub, [](internal::FrontRoutines& f) { return f.CapturaSerial(); });
}

bool AbrePortaFiscal(shell::HubContext& hub, const QString& operacao)
{
    return onFront(hub, [&](internal::FrontRoutines& f) { return f.AbrePortaFiscal(operacao); });
}

void FechaPortaFiscal(shell::HubContext& hub)
{
    onFront(hub, [](internal::FrontRoutines& f) { f.FechaPortaFiscal(); });
}

bool VerificaImpressoraFiscal(shell::HubContext& hub)
{
    return onFront(hub, [](internal::FrontRoutines& f) { return f.VerificaImpressoraFiscal(); });
}

bool IsFiscalPrinterOn(shell::HubContext& hub)
{
    return onFront(hub, [](internal::FrontRoutines& f) { return f.IsFiscalPrinterOn(); });
}

int CheckFiscalPrinterStatus(shell::HubContext& hub)
{
    return onFront(hub, [](internal::FrontRoutines& f) { return f.CheckFiscalPrinterStatus(); });
}

bool IsSwedaModel(shell::HubContext& hub)
{
    return onFront(hub, [](internal::FrontRoutines& f) { return f.IsSwedaModel(); });
}

namespace {

// The forms the printer of the run holds; none when it cannot tell.
std::optional<QStringList> printerForms(shell::HubContext& hub)
{
    // No printer configured means unknown, which differs from an empty list: the empty list says
    // that the printer holds no forms, and then each form counts as absent.
    if (shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty())
        return std::nullopt;
    FiscalSession* session = currentSession();
    FiscalDriver* driver = session ? session->driver() : nullptr;
    if (!driver)
        return std::nullopt;
    // The list is kept in the session after the first reading; EsqueceFormasProgramadas and
    // ProgramaFormasPagamento drop it when the printer has to be asked again.
    if (session->state.FormasProgramadas)
        return session->state.FormasProgramadas;
    std::optional<QStringList> forms;
    // If the driver's reading is broken off, forms stays without a value. That is stored as well,
    // and the next call asks the printer again.
    ui::runGuarded([&] { forms = driver->programmedForms(); });
    session->state.FormasProgramadas = forms;
    return forms;
}

bool formHeld(const QStringList& forms, const QString& forma)
{
    // A number names the form of that place in the printer's list.
    bool number = false;
    const int n = forma.trimmed().toInt(&number);
    // Places count from 1: with five forms in the printer, "1" to "5" are held, and "0" and "6"
    // are not.
    if (number)
        return n >= 1 && n <= forms.size();
    // The printer keeps sixteen characters of a name.
    const QString name = forma.trimmed().left(16);
    // The stored name is cut before the comparison, so "Cartao de Credito Loja" is looked for as
    // "Cartao de Credit". Upper and lower case count as equal.
    return std::any_of(forms.begin(), forms.end(),
                       [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

// Has three answers: true, false, or no value when the printer cannot tell. A caller must not read
// the last one as "not programmed".
std::optional<bool> FormaPagamentoProgramada(shell::HubContext& hub, const QString& forma)
{
    const std::optional<QStringList> forms = printerForms(hub);
    if (!forms)
        return std::nullopt;
    return formHeld(*forms, forma);
}

QStringList FormasPagamentoAusentes(shell::HubContext& hub, const QStringList& formas)
{
    QStringList missing;
    // When the printer cannot tell its forms, the list stays empty: nothing is known to be absent.
    // Blank names are passed over.
    if (const std::optional<QStringList> forms = printerForms(hub))
        for (const QString& f : formas)
            if (!f.trimmed().isEmpty() && !formHeld(*forms, f))
                missing << f.trimmed();
    return missing;
}

// Makes the next question about payment forms go to the printer again, for use after its list may
// have changed.
void EsqueceFormasProgramadas()
{
    if (FiscalSession* session = currentSession())
        session->state.FormasProgramadas.reset();
}

// Programs the forms one at a time and returns those the printer took. A refused one does not stop
// the rest, so the caller compares the result with what it asked for, as OfereceProgramarFormas
// does.
QStringList ProgramaFormasPagamento(shell::HubContext& hub, const QStringList& formas)
{
    FiscalSession* session = currentSession();
    FiscalDriver* driver = session ? session->driver() : nullptr;
    QStringList programmed;
    if (!driver)
        return programmed;
    // Each form shows as it goes into the printer.
    for (int i = 0; i < formas.size(); ++i) {
        const QString& f = formas.at(i);
        hub.panels().ShowStatusPanel(u"Cadastrando na Impressora Fiscal a forma de pagamento %1 (%2 de %3)"_s.arg(f)
                                         .arg(i + 1)
                                         .arg(formas.size()));
        // Stays false if the driver's call is broken off inside runGuarded, and the form then
        // counts as refused.
        bool took = false;
        ui::runGuarded([&] { took = driver->programPaymentForm(f); });
        if (took)
            programmed << f;
    }
    if (!formas.isEmpty())
        hub.panels().ShowStatusPanel(QString());
    // The printer's list may have changed, so the remembered one is dropped whether or not a form
    // was taken.
    session->state.FormasProgramadas.reset();
    if (!programmed.isEmpty())
        hub.auditLog().WriteAuditLog(u"Fiscal"_s, u"Formas de Pagamento programadas na Impressora Fiscal: "_s
                                                      + programmed.join(u", "_s));
    return programmed;
}

// Collects the shop's payment forms that can be programmed by name, without repeats. A failed
// query gives an empty list, and OfereceProgramarFormas then finds nothing to offer.
QStringList FormasPagamentoLoja(shell::HubContext& hub)
{
    QStringList formas;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                     u"select Descricao,CodigoFormaPagamento from formapag order by Descricao"_s, false))
        return formas;
    for (q.first(); !q.eof(); q.next()) {
        // The form's code is the name sent to the printer; the description stands in for it when
        // the code is blank.
        QString forma = q.field(1).asString().trimmed();
        if (forma.isEmpty())
            forma = q.field(0).asString().trimmed();
        // A number names a place in the printer's list, not a form to program.
        bool number = false;
        forma.toInt(&number);
        // Repeats are found whatever their case, and the first spelling in order of description is
        // the one kept.
        if (forma.isEmpty() || number
            || std::any_of(formas.begin(), formas.end(),
                           [&](const QString& f) { return f.compare(forma, Qt::CaseInsensitive) == 0; }))
            continue;
        formas << forma;
    }
    return formas;
}

namespace {

// The printer the question was answered for: its model and serial.
QString printerIdentity(shell::HubContext& hub, FiscalDriver& driver)
{
    // Stays empty when the serial cannot be read; the identity is then the model and the bar
    // alone.
    QString serial;
    ui::runGuarded([&] { serial = driver.readSerial().trimmed(); });
    // The text is "model|serial", cut to a hundred characters. The cut is made before storing and
    // before comparing alike, so a long identity still matches its stored copy.
    return (shell::cfg::get(hub.settings, shell::cfg::ImpressoraFiscal).trimmed() + u'|' + serial).left(100);
}

// Gives an empty text both when no answer was kept and when it cannot be read; either way the
// question is asked.
QString answeredPrinter(shell::HubContext& hub)
{
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, u"select FormasImpressoraRespondidas from configgrl limit 1"_s,
                                     false)
        || q.isEmpty())
        return {};
    return shell::cfg::read(q, shell::cfg::workstation::FormasImpressoraRespondidas).trimmed();
}

} // namespace

// Compares the shop's forms with the printer's and offers to program those it lacks. With always
// set, the question ignores an earlier answer and each outcome gets a message; without it, the
// user sees just the question and a refusal by the printer. The forms programmed are returned.
QStringList OfereceProgramarFormas(shell::HubContext& hub, bool always)
{
    QStringList programmed;
    FiscalSession* session = currentSession();
    FiscalDriver* driver = session ? session->driver() : nullptr;
    const QString nick = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    // Without a front there is no session and no driver, and the case is handled like a printer
    // that cannot tell its forms.
    const std::optional<QStringList> forms = driver ? printerForms(hub) : std::nullopt;
    if (!forms) {
        if (always)
            ui::ShowMessageBox(nick + u", a impressora fiscal configurada não informa as formas de pagamento que "_s
                                      u"conhece, cadastre-as pelo programa da impressora !!!"_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        return programmed;
    }
    QStringList missing;
    for (const QString& f : FormasPagamentoLoja(hub))
        if (!formHeld(*forms, f))
            missing << f;
    if (missing.isEmpty()) {
        if (always)
            ui::ShowMessageBox(nick + u", a impressora fiscal já conhece todas as formas de pagamento da loja."_s,
                               u"Formas de Pagamento"_s, u"OK"_s, 0, ui::clGreen);
        return programmed;
    }
    // At the start the question is asked once for a printer: the answer,
    // yes or no, is kept with the printer it was given for.
    const QString printer = printerIdentity(hub, *driver);
    // Both texts hold model and serial, so another printer, or the same one under another model
    // name, is asked about again.
    if (!always && answeredPrinter(hub) == printer)
        return programmed;
    const QString answer = ui::ShowMessageBox(
        nick + u", a impressora fiscal ainda não conhece estas formas de pagamento da loja: "_s + missing.join(u", "_s)
            + u". Deseja cadastrá-las na impressora agora ?"_s,
        u"Formas de Pagamento"_s, u"?"_s, 0, ui::clYellow);
    // Kept before the answer is acted on, so a "no" counts as well, and so does a "yes" whose
    // programming fails afterwards.
    hub.sql().ExecLocalSql(u"update configgrl set FormasImpressoraRespondidas="_s + db::quote(printer));
    if (answer != u"SIM"_s)
        return programmed;
    programmed = ProgramaFormasPagamento(hub, missing);
    QStringList refused;
    // Works out the refused forms by comparing names; the programmed list holds them exactly as
    // they were passed in.
    for (const QString& f : missing)
        if (!programmed.contains(f))
            refused << f;
    // Shown in the quiet manner too, since the user has just agreed to the programming and should
    // learn that part of it failed.
    if (!refused.isEmpty())
        ui::ShowMessageBox(nick + u", a impressora fiscal não aceitou estas formas de pagamento: "_s
                               + refused.join(u", "_s)
                               + u". Verifique se há lugar livre na sua lista ou se o dia fiscal está aberto !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    else if (always)
        ui::ShowMessageBox(nick + u", formas de pagamento cadastradas na impressora fiscal: "_s
                               + programmed.join(u", "_s) + u"."_s,
                           u"Formas de Pagamento"_s, u"OK"_s, 0, ui::clGreen);
    return programmed;
}

bool AliquotaImpressora(shell::HubContext& hub, const QString& codigo)
{
    return onFront(hub, [&](internal::FrontRoutines& f) { return f.AliquotaImpressora(codigo); });
}

namespace {

// tributo.codigofiscal of a tax situation, on the workstation database; no
// tax situation names no row.
QString storedTaxCode(shell::HubContext& hub, const QString& taxCode)
{
    // Returns before the query, so a line without a tax situation costs no database access.
    if (taxCode.trimmed().isEmpty())
        return {};
    FiscalSession* session = currentSession();
    // The session remembers each code it has looked up, an empty result included, so selling many
    // items does not repeat the query. A change in the tributo table is not seen while that
    // session lasts.
    if (session)
        if (const auto known = session->state.CodigosFiscais.constFind(taxCode);
            known != session->state.CodigosFiscais.constEnd())
            return *known;
    db::Query q;
    // A failed query returns here and is not remembered, so the next call tries again.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                     u"select codigofiscal from tributo where codigo="_s + db::quote(taxCode) + u" limit 1"_s,
                                     false))
        return {};
    const QString code = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    if (session)
        session->state.CodigosFiscais.insert(taxCode, code);
    return code;
}

// The registers every printer holds: substituted, exempt, untaxed, and the
// service's.
bool fixedRegister(const QString& code)
{
    return code == u"FF"_s || code == u"II"_s || code == u"NN"_s || code == u"SF"_s;
}

// A rate as the tax table may keep it: "18,00", "7,00" or "1800".
bool writtenAsRate(const QString& code)
{
    // Built once, on first use. "02" does not match, having neither comma nor four digits, and so
    // it passes for a register code.
    static const QRegularExpression rate(u"^(\\d{1,2},\\d{2}|\\d{4})$"_s);
    return rate.match(code).hasMatch();
}

} // namespace

// Gives the tax register to send with an item. It follows the workstation's tributo table and, for
// a rate, the printer's own table.
QString ItemTaxRegister(shell::HubContext& hub, const QString& taxCode)
{
    const QString stored = storedTaxCode(hub, taxCode);
    // A register code goes as it stands; only a rate needs the printer's table.
    if (!writtenAsRate(stored))
        return stored;
    // A rate of "18,00" that is second in the printer's table gives "02" on a model numbered from
    // "01". One the printer lacks comes back as the rate itself; the held flag is dropped here,
    // and ItemTaxHeld is the function that reports it.
    return onFront(hub, [&](internal::FrontRoutines& f) {
        bool held = true;
        return f.RegistroAliquota(stored, held);
    });
}

// True for any stored code that is not one of the four fixed registers, a register number such as
// "02" as well as a rate such as "18,00". A situation without a code gives false.
bool ItemTaxedAtRate(shell::HubContext& hub, const QString& taxCode)
{
    const QString stored = storedTaxCode(hub, taxCode);
    return !stored.isEmpty() && !fixedRegister(stored);
}

// Tells whether at least one tax situation has a fiscal code. A query that fails counts as none.
bool TaxRegistersNamed(shell::HubContext& hub)
{
    db::Query taxes;
    return hub.sql().OpenQueryRetrying(taxes, hub.ZivaraLocal, u"select codigo from tributo where CodigoFiscal<>'' limit 1"_s, false)
           && !taxes.isEmpty();
}

// To be asked before an item is sold: it tells whether the printer holds the item's tax, and names
// product and tax in the message when it does not.
bool ItemTaxHeld(shell::HubContext& hub, const QString& taxCode, const QString& product)
{
    const QString stored = storedTaxCode(hub, taxCode);
    // These registers are not in the rate tables, and the lookup below would report them as not
    // held.
    if (fixedRegister(stored))
        return true;
    bool held = true;
    // Just the held flag is wanted. An empty code is looked up too: where the model has a rate
    // table it is not found and the message speaks of a situation without a code, while a model
    // without a table lets it pass.
    onFront(hub, [&](internal::FrontRoutines& f) { return f.RegistroAliquota(stored, held); });
    if (held)
        return true;
    const QString where = u", o produto ["_s + product.trimmed() + u"] tem a tributação ["_s + taxCode.trimmed() + u"]"_s;
    const QString what = stored.isEmpty() ? u" sem Código Fiscal"_s
                                          : u" com o Código Fiscal ["_s + stored
                                                + u"], que não está programado na impressora fiscal"_s;
    ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + where + what
                           + u". Informe na tabela de Tributo o número da alíquota (01, 02 ...) ou a alíquota "
                             u"(18,00) como estão na Leitura X !!!"_s,
                       u"Alíquota"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

// Null before the first activation. The driver belongs to the front's session, and a new
// activation replaces that session, so the pointer should be asked for again and not kept.
FiscalDriver* DriverDoCupom(shell::HubContext& hub)
{
    internal::TGrRotinaFiscal* front = internal::TGrRotinaFiscal::instance();
    return front ? front->routines().couponDriver() : nullptr;
}

QString dayReduced(shell::HubContext& hub)
{
    return onFront(hub, [](internal::FrontRoutines& f) { return f.dayReduced(); });
}

void ImprimeCupomVenda(shell::HubContext& hub, const QString& numero) { ImprimeCupomVenda(hub, numero, {}); }

void ImprimeCupomVenda(shell::HubContext& hub, const QString& numero, const CupomOrigem& origem)
{
    onFront(hub, [&](internal::FrontRoutines& f) { f.ImprimeCupomVenda(numero, origem); });
}

void TotalizaCupom(shell::HubContext& hub, const QString& numero, const QString& forma1, const QString& forma2,
                   const QString& forma3, const QString& forma4)
{
    onFront(hub, [&](internal::FrontRoutines& f) { f.TotalizaCupom(numero, forma1, forma2, forma3, forma4); });
}

QString GetItemPosition(shell::HubContext& hub, int recnoLinha, int largura, const QString& numero)
{
    return onFront(hub, [&](internal::FrontRoutines& f) { return f.GetItemPosition(recnoLinha, largura, numero); });
}

// Puts zeros on the left up to the width: "45" at width 4 gives "0045". A text already longer
// comes back whole, without a cut.
QString PadWithZeros(const QString& texto, int largura)
{
    // An empty text counts as zero, so that even with width 0 the result has one digit.
    QString text = texto.isEmpty() ? u"0"_s : texto;
    while (text.size() < largura)
        text.prepend(QLatin1Char('0'));
    return text;
}

QString LeInformacaoFiscal(shell::HubContext& hub, const QString& nome)
{
    return onFront(hub, [&](internal::FrontRoutines& f) { return f.LeInformacaoFiscal(nome); });
}

// The session of the front, or null when there is none; temporary routines of onFront are not seen
// here. The next activation replaces the session, so the pointer is for use at once.
FiscalSession* currentSession()
{
    internal::TGrRotinaFiscal* front = internal::TGrRotinaFiscal::instance();
    return front ? &front->routines().session() : nullptr;
}

} // namespace fiscal

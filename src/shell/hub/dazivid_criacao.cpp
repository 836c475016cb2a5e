// The hub's creation services: working folders, machine identification,
// country profile, screen scaling, option tests and the module names.
#include "shell/hub/dazivid.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <sys/statvfs.h>

namespace shell {

namespace {

// The module names of the product family, in their fixed order; the last
// row is empty.
struct ModuleRow {
    // Kept in upper case and without digits, because ModuleNumber compares its cleaned-up text
    // with it exactly.
    const char* name;
    const char* code;
};
// A row's position is its module number, which ModuleNumber returns and ModuleCode takes, so a row
// inserted in the middle would renumber those after it.
constexpr ModuleRow kModules[23] = {
    {"ZIVARA FISCAL", "ZivaraFi"},      {"ZIVARA COMERCIAL", "ZivaraCo"}, {"ZIVARA SERVICOS", "ZivaraSe"},
    {"ZIVARA RESTAURANTE", "ZivaraRe"}, {"ZIVARA OFICINA", "ZivaraOf"},   {"ZIVARA LOCADORA", "ZivaraLo"},
    {"ZIVARA POSTO", "ZivaraPo"},       {"ZIVARA DENTAL", "ZivaraDe"},    {"ZIVARA VIDROS", "ZivaraVi"},
    {"ZIVARA SINDICATO", "ZivaraSi"},   {"ZIVARA FINANCEIRO", "ZivaraFn"}, {"ZIVARA COBRANCA", "ZivaraCb"},
    {"ZIVARA ESTOQUE", "ZivaraEs"},     {"ZIVARA PRODUCAO", "ZivaraPr"},  {"ZIVARA PONTO", "ZivaraPt"},
    {"ZIVARA AGENDA", "ZivaraAg"},      {"ZIVARA MENSAGEIRO", "ZivaraMs"}, {"ZIVARA ATENDIMENTO", "ZivaraAt"},
    {"ZIVARA CONTABIL", "ZivaraCt"},    {"ZIVARA ETIQUETAS", "ZivaraEt"}, {"ZIVARA INTERNET", "ZivaraIn"},
    {"ZIVARA CURSOS", "ZivaraCu"},      {"", ""},
};

// Module folders installed below one family folder "dove50": they share it.
const char* const kModuleFolders[15] = {"fiscal",   "comercial", "servicos",  "restaurante", "oficina",
                                        "locadora", "posto",     "dental",    "vidros",      "sindicato",
                                        "financeiro", "cobranca", "estoque",  "producao",    "ponto"};

} // namespace

// Reduces a module folder to the family folder above it. "/opt/dove50/posto" has 17 characters;
// less 5 for "posto" and 1 for the slash, 11 remain: "/opt/dove50". A folder without such an
// ending, or with a slash after it, comes back unchanged.
QString AdjustProgramFolder(const QString& folder)
{
    const QString lower = folder.toLower();
    for (const char* name : kModuleFolders) {
        const QString tail = QStringLiteral("dove50/") + QLatin1String(name);
        // Only the comparison uses the lower-case copy; the cut is made on the original, so the
        // result keeps its letter case.
        if (lower.endsWith(tail))
            return folder.left(folder.size() - int(qstrlen(name)) - 1);
    }
    return folder;
}

// Ignores case, digits and slashes: "Zivara Posto 2/5" becomes "ZIVARA POSTO" and gives 6. An
// unknown name gives 23, one past the table, while a text with nothing left after the clean-up
// matches the empty last row and gives 22.
int ModuleNumber(const QString& name)
{
    QString n = name.toUpper();
    n.remove(QRegularExpression(QStringLiteral("[0-9/\\\\]")));
    n = n.trimmed();
    for (int i = 0; i < 23; ++i)
        if (n == QLatin1String(kModules[i].name))
            return i;
    return 23;
}

// Leaves out the empty last row, so an entry's index in the list is still its module number.
QStringList ModuleNames()
{
    QStringList names;
    for (const ModuleRow& m : kModules)
        if (*m.name)
            names << QLatin1String(m.name);
    return names;
}

// The range test lets callers pass on ModuleNumber's 23 for an unknown name; it yields an empty
// string instead of a read past the table.
QString ModuleCode(int number)
{
    return number >= 0 && number < 23 ? QString::fromLatin1(kModules[number].code) : QString();
}

QString TFormDazivid::ComputeMachineIdentification() const
{
    // The volume serial of the program's disk and the processor's family and
    // model, each character written as its decimal code.
    QString volume;
    // If the call fails, the volume part stays empty and the identification rests on the processor
    // alone.
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(programFolder_).constData(), &st) == 0)
        volume = QString::number(qulonglong(st.f_fsid) & 0xFFFFFFFFull, 16).toUpper();
    int family = 0;
    int model = 0;
    QFile cpu(QStringLiteral("/proc/cpuinfo"));
    if (cpu.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpu.readAll().split('\n')) {
            // The first non-zero value of each is taken, since the file repeats these lines for
            // each logical processor. The tab after "model" keeps the "model name" line out.
            if (line.startsWith("cpu family") && !family)
                family = line.mid(line.indexOf(':') + 1).trimmed().toInt();
            else if (line.startsWith("model\t") && !model)
                model = line.mid(line.indexOf(':') + 1).trimmed().toInt();
        }
    }
    // Family and model are added, not joined. Volume "1A" with family 6 and model 10 gives "1A16",
    // which is coded as 49 65 49 54, that is "49654954".
    const QString text = volume + QString::number(family + model);
    QString coded;
    for (QChar c : text)
        coded += QString::number(c.unicode());
    return coded;
}

void TFormDazivid::CreateWorkingFolders()
{
    // mkpath creates missing parents and accepts folders that already exist, so this can run
    // repeatedly.
    for (const char* sub : {"banco", "txt", "txt/ponto", "htm", "pdf", "xls", "bmp", "som", "swf", "nfe", "foto", "curso",
                            "som/PlvPendente", "som/PlvConcluido", "internet", "internet/enviar", "internet/recebido",
                            "internet/local", "imagem", "mysql"})
        QDir().mkpath(inProgramFolder(QLatin1String(sub)));
}

// Fills MemoApoio with entries such as "name[T]". The condition is appended as it stands, so it
// must be a complete clause with its own "where". The list is cleared first and stays empty when
// the query fails or finds no row.
void TFormDazivid::ListLocalFlags(const QString& table, const QString& condition)
{
    MemoApoio.clear();
    db::Query q(&ZivaraLocal);
    if (!q.open(QStringLiteral("select * from ") + table.toLower() + QLatin1Char(' ') + condition) || q.isEmpty())
        return;
    // The one-character columns of the selected row, in column order.
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.fieldDef(i).size == 1 && q.fieldDef(i).kind == db::FieldKind::String)
            MemoApoio << q.fieldDef(i).name + (q.field(i).asString() == QLatin1String("T") ? QStringLiteral("[T]") : QStringLiteral("[F]"));
}


} // namespace shell

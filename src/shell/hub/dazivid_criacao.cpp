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
    const char* name;
    const char* code;
};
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

QSize screenSize()
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().size();
    return {1024, 768};
}

void scaleWidget(QWidget* form, double factor)
{
    if (qFuzzyCompare(factor, 1.0))
        return;
    auto scaleFont = [factor](QWidget* w) {
        QFont f = w->font();
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * factor);
        else if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, int(f.pixelSize() * factor)));
        w->setFont(f);
    };
    scaleFont(form);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->testAttribute(Qt::WA_SetFont))
            scaleFont(w);
        if (w->minimumSize() == w->maximumSize() && w->minimumWidth() > 0)
            w->setFixedSize(w->minimumSize() * factor);
        else if (!w->parentWidget() || !w->parentWidget()->layout())
            w->setGeometry(int(w->x() * factor), int(w->y() * factor), int(w->width() * factor), int(w->height() * factor));
    }
    if (form->minimumSize() == form->maximumSize() && form->minimumWidth() > 0)
        form->setFixedSize(form->minimumSize() * factor);
    else
        form->resize(form->size() * factor);
}

} // namespace

QString AdjustProgramFolder(const QString& folder)
{
    const QString lower = folder.toLower();
    for (const char* name : kModuleFolders) {
        const QString tail = QStringLiteral("dove50/") + QLatin1String(name);
        if (lower.endsWith(tail))
            return folder.left(folder.size() - int(qstrlen(name)) - 1);
    }
    return folder;
}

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

QString ModuleCode(int number)
{
    return number >= 0 && number < 23 ? QString::fromLatin1(kModules[number].code) : QString();
}

double TipoVideoFactor(const QSize& screen)
{
    const double w = screen.width();
    const double h = screen.height() > 0 ? screen.height() : 1;
    if (screen == QSize(1280, 720))
        return 100.0 / 90.0;
    if (w / h > 1.7)
        return 62.0 / 70.0;
    if (w / h > 1.4 && w / h < 1.43)
        return 62.0 / 70.0;
    if (screen.width() == 640)
        return 1.0;
    if (screen.width() > 1024)
        return 128.0 / 100.0;
    return std::round(w / 800.0 * 100.0) / 100.0;
}

void TFormDazivid::TipoVideo(QWidget* form)
{
    if (!form)
        return;
    const QSize screen = screenSize();
    if (screen.width() == 640) {
        form->setFont(QFont(QStringLiteral("Sans Serif"), 7));
        return;
    }
    scaleWidget(form, TipoVideoFactor(screen));
}

QString TFormDazivid::ComputeMachineIdentification() const
{
    // The volume serial of the program's disk and the processor's family and
    // model, each character written as its decimal code.
    QString volume;
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(programFolder_).constData(), &st) == 0)
        volume = QString::number(qulonglong(st.f_fsid) & 0xFFFFFFFFull, 16).toUpper();
    int family = 0;
    int model = 0;
    QFile cpu(QStringLiteral("/proc/cpuinfo"));
    if (cpu.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpu.readAll().split('\n')) {
            if (line.startsWith("cpu family") && !family)
                family = line.mid(line.indexOf(':') + 1).trimmed().toInt();
            else if (line.startsWith("model\t") && !model)
                model = line.mid(line.indexOf(':') + 1).trimmed().toInt();
        }
    }
    const QString text = volume + QString::number(family + model);
    QString coded;
    for (QChar c : text)
        coded += QString::number(c.unicode());
    return coded;
}

void TFormDazivid::CreateWorkingFolders()
{
    for (const char* sub : {"banco", "txt", "txt/ponto", "htm", "pdf", "xls", "bmp", "som", "swf", "nfe", "foto", "curso",
                            "som/PlvPendente", "som/PlvConcluido", "internet", "internet/enviar", "internet/recebido",
                            "internet/local", "imagem", "mysql"})
        QDir().mkpath(inProgramFolder(QLatin1String(sub)));
}

void TFormDazivid::WriteCountryProfile(const QString& country)
{
    os::writeLines(inProgramFolder(QStringLiteral("Perfil.ini")), {QStringLiteral("Pais=(") + country + QLatin1Char(')')});
}

void TFormDazivid::LoadCountryProfile()
{
    const QString path = os::findFileNoCase(programFolder_, QStringLiteral("Perfil.ini"));
    if (!QFile::exists(path))
        WriteCountryProfile(QStringLiteral("BRASIL"));
    const QString line = os::readFirstLine(os::findFileNoCase(programFolder_, QStringLiteral("Perfil.ini"))).value_or(QString());
    if (line.contains(QLatin1String("Pais=("))) {
        const int open = int(line.indexOf(QLatin1Char('(')));
        setSetting(QStringLiteral("GlobalPais"), line.mid(open + 1, 30).remove(QLatin1Char(')')).trimmed());
    }
    const QString country = setting(QStringLiteral("GlobalPais"));
    if (country == QLatin1String("BRASIL")) {
        setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        setSetting(QStringLiteral("MoedaSingular"), QStringLiteral("REAL"));
        setSetting(QStringLiteral("MoedaPlural"), QStringLiteral("REAIS"));
    } else if (country == QLatin1String("ANGOLA")) {
        setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("Kz"));
        setSetting(QStringLiteral("MoedaSingular"), QStringLiteral("KANZA"));
        setSetting(QStringLiteral("MoedaPlural"), QStringLiteral("KANZAS"));
    } else if (country == QStringLiteral("JAPÃO")) {
        setSetting(QStringLiteral("GlobalMoeda"), QString(QChar(165)));
        setSetting(QStringLiteral("MoedaSingular"), QStringLiteral("YEN"));
        setSetting(QStringLiteral("MoedaPlural"), QStringLiteral("YENS"));
    } else {
        setSetting(QStringLiteral("MoedaSingular"), QString());
        setSetting(QStringLiteral("MoedaPlural"), QString());
    }
}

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

void TFormDazivid::ShowSystemNotice(const QString& text, const QString& kind)
{
    if (kind != QLatin1String("Primeiro"))
        return;
    ui::ShowMessageBox(QStringLiteral("  Bem Vindo ao ") + text
                           + QStringLiteral(" da Zivara Software Company , este é seu primeiro acesso ao Sistema. É necessário criar uma senha inicial, "
                                            "digite o Usuário e a (Senha com 10 digitos no máximo) , esta será sua chave de acesso. Antes de começar a "
                                            "usar o programa olhe o Help ele mostra como funciona tudo no Sistema. Para Acionar o Help click com o Botão direito do "
                                            "mouse sobre aquilo que deseja saber explicações."),
                       QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, ui::clYellow);
}

QString TFormDazivid::sessionMarkerPath() const
{
    return inProgramFolder(QString(setting(QStringLiteral("NomeModulo"))).remove(QLatin1Char(' ')) + QStringLiteral(".txt"));
}

} // namespace shell

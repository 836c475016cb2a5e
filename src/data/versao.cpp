// The start-up version check: the program's version against the versions
// recorded in the configuration rows; a newer program (or a restore, or a
// word on the command line) builds or restructures the tables, brings the
// catalogues of options and rights up to date and records its version.
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/components/marketing.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace data {

using namespace Qt::StringLiterals;

namespace {

// The modules of the family whose versions are compared, in their order.
const char16_t* const familyModules[] = {
    u"ESTOQUE", u"OFICINA", u"RUZAVIR", u"PRODUCAO", u"TELMORA", u"CINELAR", u"PETRAX", u"ZENDARO", u"TELEMARKETING",
    u"FRENTEDECAIXA", u"COBRANCA", u"SELETOR", u"SINDICATO", u"DENTALZIVARA", u"TIRNAVAL", u"BENS", u"DEVEZI", u"QUOREX"};

// Drops points, dashes and blanks alike, so digits of different groups run together: "2.50-007"
// becomes "250007". Comparing the results works because the build part has been padded first.
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

// The numeric version of a normalised version text (0 when empty).
qint32 numericVersion(const QString& normalised)
{
    // An empty text has no digits, the conversion fails and the result is 0, so a version never
    // recorded ranks below every real one.
    bool ok = false;
    const qint64 n = digitsOf(normalised).toLongLong(&ok);
    return ok ? qint32(n) : 0;
}

// The base version: the digits before the first "-", padded with blanks to
// ten characters.
QString baseVersion(const QString& normalised)
{
    // "2.50-007" gives "250" and seven blanks. The build after the dash is left out, so two builds
    // of the same version have equal bases.
    const qsizetype dash = normalised.indexOf(u'-');
    return digitsOf((dash < 0 ? normalised : normalised.left(dash)).left(10)).leftJustified(10, u' ');
}

// The padding blanks are trimmed before the conversion, and a base of blanks only counts as 0.
qint64 baseNumber(const QString& base)
{
    bool ok = false;
    const qint64 n = base.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// One version in the three forms the checks need: the normalised text for messages and group
// comparison, the number with the build for ordering, and the base without it for deciding whether
// the schema is rebuilt.
struct Version {
    QString text;
    qint32 number = 0;
    QString base;
};

// The text is normalised before the other two forms are derived. Recorded values are stored as the
// program gives them, so they must pass through here before they are compared. An empty text
// yields number 0 and a blank base.
Version versionOf(const QString& text)
{
    Version v;
    v.text = TGenericoDb::VersaoNumerica(text.trimmed());
    v.number = numericVersion(v.text);
    v.base = baseVersion(v.text);
    return v;
}

// Builds an update without a where clause, so every row of the table gets the version. The callers
// may pass the same column twice when the local and network names coincide; the repeated
// assignment is then left out.
QString setVersion(const QString& table, const QStringList& columns, const QString& version)
{
    QStringList sets;
    for (const QString& c : columns)
        if (!sets.contains(c + u"="_s + db::quote(version)))
            sets << c + u"="_s + db::quote(version);
    return u"update "_s + table + u" set "_s + sets.join(u',');
}

} // namespace

// Gives the build three digits so that versions compare as plain numbers. "2.50-7" becomes
// "2.50-007" and "2.50" becomes "2.50000", that is 250007 and 250000. Without the padding, build
// 10 of one version could not be ordered reliably against build 7.
QString TGenericoDb::VersaoNumerica(const QString& version)
{
    if (version.isEmpty())
        return {};
    const qsizetype dash = version.indexOf(u'-');
    if (dash < 0)
        return version + u"000"_s;
    bool ok = false;
    // At most three characters after the dash are read. If they are not a whole number, as in
    // "12b", the build counts as 0.
    const int build = version.mid(dash + 1, 3).trimmed().toInt(&ok);
    return version.left(dash + 1) + QString::number(ok ? build : 0).rightJustified(3, u'0');
}

// Leaves its result in the three MaiorVersao members, which each call overwrites. A caller that
// needs the earlier result must copy it before calling again.
void TGenericoDb::MaiorVersaoModulo(db::Connection& connection, const QString& table)
{
    // Cleared before the query, so a table that cannot be read or has no row leaves 0 and empty
    // texts instead of the previous result.
    MaiorVersaoNumero = 0;
    MaiorVersaoTexto.clear();
    MaiorVersaoNome.clear();
    QStringList columns;
    for (const char16_t* module : familyModules)
        columns << u"Versao"_s + QString::fromUtf16(module);
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, connection, u"select "_s + columns.join(u',') + u" from "_s + table + u" limit 0,1"_s, true)
        || q.isEmpty())
        return;
    // The columns were selected in the order of familyModules, so the same index finds both the
    // field and the module's name.
    for (int i = 0; i < columns.size(); ++i) {
        const QString text = q.field(i).asString().trimmed();
        if (text.isEmpty())
            continue;
        const Version v = versionOf(text);
        // The comparison is strict: when several modules share the highest version, the first in
        // the list gives the name.
        if (v.number > MaiorVersaoNumero) {
            MaiorVersaoNumero = v.number;
            MaiorVersaoTexto = v.text;
            MaiorVersaoNome = QString::fromUtf16(familyModules[i]);
        }
    }
}

// Takes one of three paths by the machine's role in the settings: UNICO, SERVIDOR or ESTACAO. The
// result is false in two cases: the server's user declines the update, or a workstation's version
// group differs from the server's. An older program is otherwise only warned. Any other role
// passes through with true.
bool TGenericoDb::AtualizaVersao(const QString& modulo, const QString& versaoPrograma, const QString& tabelaLocal,
                                 const QString& colunaLocal, const QString& tabelaRede, const QString& colunaRede)
{
    shell::HubContext& hub = hub_;
    CarregaCatalogos();
    const Version program = versionOf(versaoPrograma);
    // Both numbers are placed in the hub before any table is built. The recorded one starts as the
    // highest version on this machine, and the server and workstation paths may raise it further.
    hub.programVersionNumber = program.number;
    MaiorVersaoModulo(hub.ZivaraLocal, u"configgrl"_s);
    hub.recordedVersionNumber = MaiorVersaoNumero;
    const QString localTable = tabelaLocal.toLower();
    const QString localColumn = colunaLocal.toLower();
    const QString networkTable = tabelaRede.toLower();
    const QString networkColumn = colunaRede.toLower();
    const QString nickname = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);

    // A restore or a word on the command line forces the full run; the
    // restore marker serves once.
    const QString marker = os::findFileNoCase(hub.programFolder(), u"restaura.txt"_s);
    bool forced = QFile::exists(marker);
    if (forced)
        QFile::remove(marker);
    // Any nonblank word forces the run here; the particular word matters only at the end of the
    // method.
    if (!shell::ComandoInicial.trimmed().isEmpty())
        forced = true;
    bool result = true;

    auto olderWarning = [&](const QString& newer, const QString& where) {
        ui::ShowMessageBox(nickname + u"  Você está utilizando a versão ["_s + versaoPrograma + u"] inferior a versão ["_s + newer
                               + where + u"poderá fazer com que alguns funções não funcionem corretamente, se isso ocorrer "
                                         u"será necessário sincronizar as versões com o mesmo número !!!"_s,
                           u"Alerta !!!"_s, u"ERRO"_s, 0, ui::clYellow);
    };
    // The progress window covers the building of the tables and the company adjustment, and is
    // closed before the numbers are adjusted. The caller passes the base it read beforehand, so
    // the comparison below still sees the old version.
    auto upgradeSchema = [&](const QString& recordedBase) {
        QString title = shell::cfg::get(hub.settings, shell::cfg::NomeModulo);
        if (title.isEmpty())
            title = modulo;
        // Centres a window 200 pixels high: a screen of 1080 gives (1080 - 200) / 2 = 440. A very
        // low screen gives 0, and with no screen the top stays at 100.
        int top = 100;
        if (const QScreen* s = QGuiApplication::primaryScreen())
            top = std::max(0, (s->geometry().height() - 200) / 2);
        hub.panels().ShowRepairProgressWindow(title, u"Atualizando"_s, top);
        CriaTodosArquivos();
        AjustaEmpresa();
        hub.panels().closeHubWindow();
        AjustaNumero();
        // A new major version may have moved the stock: the recount is offered.
        if (recordedBase.left(3) != program.base.left(3))
            hub.panels().ShowStockCount(QString(), 0);
    };
    // A version recorded on this machine; a table not built yet records none.
    auto localValue = [&](const QString& table, const QString& column) {
        db::Query q;
        if (!shell::TryOpenQuery(q, hub.ZivaraLocal, u"select "_s + column + u" from "_s + table + u" limit 0,1"_s)
            || q.isEmpty())
            return QString();
        return q.field(0).asString().trimmed();
    };

    const QString machine = shell::cfg::get(hub.settings, shell::cfg::TipoMicro);
    if (machine == u"UNICO"_s) {
        const Version recorded = versionOf(localValue(localTable, localColumn));
        // The program must be newer than the highest version of all the family's modules on this
        // machine, not just its own, because they are compared through the same row. An equal
        // version that is not forced does nothing.
        if (program.number > MaiorVersaoNumero || forced) {
            // Only the base decides on the schema. From "2.50-3" to "2.50-7" both bases are 250,
            // so the tables are not rebuilt, while 250007 > 250003 still brings the catalogues up
            // to date below.
            if (baseNumber(recorded.base) < baseNumber(program.base) || forced)
                upgradeSchema(recorded.base);
            // A forced run of a program older than its recorded version rebuilds the schema but
            // stops here, so the recorded version is not lowered.
            if (program.number > recorded.number || (program.number == recorded.number && forced)) {
                VerificaDireitosNovos();
                VerificaConfiguracaoRedeNova();
                VerificaConfiguracaoLocalNova();
                CriaTodosArquivosLocais();
                CriaTodosArquivosTmp();
                // Recorded after the steps above, so a run that ends before this point finds the
                // old version at the next start and repeats them.
                hub.sql().ExecLocalSqlQuietly(setVersion(localTable, {localColumn, networkColumn}, versaoPrograma));
                hub.sql().ExecLocalSqlQuietly(setVersion(networkTable, {networkColumn}, versaoPrograma));
            }
        } else if (program.number < MaiorVersaoNumero) {
            olderWarning(MaiorVersaoTexto, u" "_s + MaiorVersaoNome + u" ] instalada neste micro e isso "_s);
        }
    } else if (machine == u"SERVIDOR"_s) {
        // The server takes its recorded version from the network table, read through the local
        // connection, where the single machine reads the local table.
        const Version recorded = versionOf(localValue(networkTable, networkColumn));
        // The rebuild gate counts the version a workstation recorded on the
        // network tables too.
        hub.recordedVersionNumber = std::max<qint64>(hub.recordedVersionNumber, recorded.number);
        if (program.number > MaiorVersaoNumero || forced) {
            if (baseNumber(recorded.base) < baseNumber(program.base) || forced) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                const QString answer = ui::ShowMessageBox(
                    u" O Sistema fará agora uma Atualização de Arquivos Automática, será necessário seguir as instruções "
                    u"abaixo. \r\n1 - Antes de fazer a Atualização Faça Backup de todos os seus Dados.\r\n2 - Em Nenhuma "
                    u"Hipótese Interrompa o processo. \r\nSe todos os Passos foram feitos Escolha a Opção (Sim) e Tecle "
                    u"(Enter) para que eu possa proseguir com a tarefa."_s,
                    u"Atenção"_s, u"?"_s, 0, ui::clYellow);
                QApplication::restoreOverrideCursor();
                // Only the answer "NAO" declines; any other answer goes on with the update.
                if (answer == u"NAO"_s) {
                    // Declined: nothing is built and the version stays as it
                    // was, so the next start asks again.
                    result = false;
                } else {
                    upgradeSchema(recorded.base);
                    hub.sql().ExecLocalSqlQuietly(setVersion(localTable, {localColumn, networkColumn}, versaoPrograma));
                    hub.sql().ExecLocalSqlQuietly(setVersion(networkTable, {localColumn, networkColumn}, versaoPrograma));
                    // recorded was read before the two updates above, so it still holds the old
                    // version. A forced run at an equal version ends with the rebuild and the
                    // recording.
                    if (program.number > recorded.number) {
                        VerificaDireitosNovos();
                        VerificaConfiguracaoRedeNova();
                        VerificaConfiguracaoLocalNova();
                    }
                }
            }
        } else if (program.number < MaiorVersaoNumero) {
            olderWarning(MaiorVersaoTexto, u" "_s + MaiorVersaoNome + u" ] instalada neste micro e isso "_s);
        }
    } else if (machine == u"ESTACAO"_s) {
        // Replaces the local maximum with the highest version in the network's configuration row.
        // The local one survives in the hub's number, which is why that value takes part in the
        // maximum below.
        MaiorVersaoModulo(hub.ZivaraRede, u"configgr"_s);
        const Version server =
            versionOf(hub.sql().LookupFieldValue(networkTable, hub.ZivaraRede, QString(), QString(), networkColumn));
        // The network tables are the server's: a program older than what
        // the server recorded never rebuilds them after its own declarations.
        hub.recordedVersionNumber = std::max<qint64>({hub.recordedVersionNumber, MaiorVersaoNumero, server.number});
        // The first four characters are the version group: "2.50-007" against "2.51-001" compares
        // "2.50" with "2.51" and ends with false. A server with no recorded version skips this
        // check and counts as number 0.
        if (!server.text.isEmpty() && server.text.left(4) != program.text.left(4)) {
            ui::ShowMessageBox(nickname + u", Você está utilizando a versão do grupo ("_s + program.text.left(4)
                                   + u") diferente da Instalada no Servidor que é: ("_s + server.text.left(4)
                                   + u"), solicite ao gerente da rede ou ao revendedor Igualar as Versões, pois diferentes "
                                     u"Versões pode causar conflito de Dados. O Sistema será Abortado agora !!! Tecle (Enter)"_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            result = false;
        } else if (server.number > program.number) {
            olderWarning(server.text, u" "_s + shell::cfg::get(hub.settings, shell::cfg::NomeModulo) + u" ] instalada no servidor e isso "_s);
        } else if (server.number == program.number && !forced) {
            // Nothing to do.
        } else if (MaiorVersaoNumero < program.number) {
            // The program is newer than every module recorded on the network. This machine's
            // settings and tables are done first, then the shared rights and network settings.
            VerificaConfiguracaoLocalNova();
            hub.sql().ExecLocalSqlQuietly(setVersion(localTable, {localColumn, networkColumn}, versaoPrograma));
            hub.sql().ExecLocalSqlQuietly(setVersion(networkTable, {networkColumn}, versaoPrograma));
            CriaTodosArquivosLocais();
            CriaTodosArquivosTmp();
            VerificaDireitosNovos();
            VerificaConfiguracaoRedeNova();
            // The server's version is written last: until then the network still shows the old
            // one, and a run that stopped midway enters this branch again at the next start.
            hub.sql().ExecNetworkSqlQuietly(setVersion(networkTable, {networkColumn}, versaoPrograma));
        } else if (forced) {
            VerificaConfiguracaoLocalNova();
            hub.sql().ExecLocalSqlQuietly(setVersion(localTable, {localColumn, networkColumn}, versaoPrograma));
            hub.sql().ExecNetworkSqlQuietly(setVersion(networkTable, {networkColumn}, versaoPrograma));
            CriaTodosArquivosLocais();
            CriaTodosArquivosTmp();
        }
    }

    // This word asks for all the tables to be built, whatever the role. On a workstation it is the
    // only way this method reaches that step. A declined update or a group mismatch suppresses it.
    if (result && shell::ComandoInicial.trimmed().toLower() == u"trevan"_s)
        CriaTodosArquivos();
    return result;
}

} // namespace data

// The Especial tab's text files: what the tab's controls ask, the checks
// before a file is made, and the outcome.
#include "reports/especial/especialtxt.h"
#include "fiscal/api/txtexports.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "reports/especial/especialtab.h"
#include "reports/centre/menurelatorio.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <utility>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Reads a date control by its object name. The text must have the full form dd/MM/yyyy:
// "05/03/2024" gives 5 March, while "5/3/24", "31/02/2024" or a blank field gives an invalid
// QDate. A control that the tab doesn't have gives the same invalid date, so callers test
// isValid() and can't tell the cases apart.
QDate typedDate(const EspecialTab& tab, const QString& name)
{
    auto* edit = tab.findChild<QLineEdit*>(name);
    return edit ? QDate::fromString(edit->text().trimmed(), u"dd/MM/yyyy"_s) : QDate();
}

// Looks for a combo box of that name first and a line edit second, so callers needn't know which
// kind of control holds the value. A missing control reads as empty text, just like a blank one,
// and the "not filled in" checks below therefore cover both.
QString textOf(const EspecialTab& tab, const QString& name)
{
    if (auto* combo = tab.findChild<QComboBox*>(name))
        return combo->currentText().trimmed();
    if (auto* edit = tab.findChild<QLineEdit*>(name))
        return edit->text().trimmed();
    return {};
}

// A radio button that doesn't exist counts as not checked.
bool checked(const EspecialTab& tab, const QString& name)
{
    auto* r = tab.findChild<QRadioButton*>(name);
    return r && r->isChecked();
}

// Stops the run with a message, the focus on the control to fill.
[[noreturn]] void refuse(EspecialTab& tab, const QString& control, const QString& text, const QString& caption)
{
    ui::ShowMessageBox(text, caption, u"OK"_s);
    // The message box has closed by now, so the focus set here stays on the control to be filled
    // in.
    if (auto* w = tab.findChild<QWidget*>(control))
        w->setFocus();
    // This call has to stay last and must not return: the function is [[noreturn]], and its
    // callers go straight on to use the value they have just tested.
    ui::quietAbort();
}

// Title shown by the centre while a routine runs. A routine without an entry gets an empty title,
// not an error, so a new export needs its own line here.
const QString& caption(const QString& routine)
{
    static const QHash<QString, QString> captions{
        {u"GerarContabilidadeVendaProSoft"_s, u"Gerando Arquivo de Vendas para ProSoft"_s},
        {u"GerarContabilidadeCompraProSoft"_s, u"Gerando Arquivo de Compras para ProSoft"_s},
        {u"GerarContabilidadeClienteProSoft"_s, u"Gerando Arquivo de Cliente para ProSoft"_s},
        {u"GerarContabilidadeFornecedorProSoft"_s, u"Gerando Arquivo de Fornecedor para ProSoft"_s},
        {u"GerarContabilidadeClienteControler"_s, u"Gerando Arquivo de Cliente em TXT"_s},
        {u"GerarContabilidadeFinanceiro"_s, u"Gerando Arquivo de Ordem de Serviço para Contabilidade"_s},
        {u"GerarContabilidadeOrdemServico"_s, u"Gerando Arquivo de Ordem de Serviço para Contabilidade"_s},
        {u"GerarDms"_s, u"Gerando Arquivo DMS"_s},
        {u"GerarTxtProdutos"_s, u"Gerando Arquivo Produto em Txt"_s},
        {u"GerarVendaTXT"_s, u"Gerando Arquivo de Vendas em TXT"_s},
        {u"GerarTxtCuno"_s, u"Gerando Arquivo de Vendas em TXT"_s},
        {u"GerarTxtPlatina"_s, u"Gerando Arquivo TXT de Carga de Balança Filizola Platina"_s},
        {u"GerarTxtToledoCadastro"_s, u"Gerando Arquivo TXT de Carga de Balança Toledo"_s},
        {u"GerarTxtToledoTxItens"_s, u"Gerando Arquivo TxItens de Carga de Balança Toledo"_s},
        {u"GerarCargaYanco6000"_s, u"Gerando Arquivo de Carga da Registradora Yanco 6000"_s},
        {u"GerarTxtMobil"_s, u"Gerando Arquivo de Vendas Para Mobil"_s},
        {u"GerarTxtMobilMCO"_s, u"Gerando Arquivo de Vendas Para Mobil MCO"_s},
        {u"GerarTxtMobilBB"_s, u"Gerando Arquivo de Vendas Para Mobil BB"_s},
    };
    // The result is a reference, so the empty fallback has to outlive the call just as the map
    // does; a temporary here would leave the caller with a dangling reference.
    static const QString none;
    const auto it = captions.find(routine);
    return it == captions.end() ? none : *it;
}

// Common ending of the captures and exports: the memo takes the result's lines in place of the
// previous run's, the centre is restored, and then the message is shown. Restoring comes first
// because the message box holds the run until the user closes it. A failed result with an empty
// message shows no box at all.
void showOutcome(EspecialTab& tab, TMenuRelatorio& centre, const fiscal::exports::Result& result)
{
    if (auto* memo = tab.findChild<QPlainTextEdit*>(u"MemoTxt"_s)) {
        memo->clear();
        for (const QString& line : result.memo)
            memo->appendPlainText(line);
    }
    centre.Restaurar();
    if (result.ok)
        ui::ShowMessageBox(result.message, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    else if (!result.message.isEmpty())
        ui::ShowMessageBox(result.message, u"Erro"_s, u"OK"_s);
}

void captureYanco(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre, bool companyVisible,
                  const QString& company)
{
    // The company is demanded when its selector is on screen. With the selector hidden, the
    // capture receives an empty company.
    if (companyVisible && company.isEmpty())
        refuse(tab, u"CbEmpresaTxt"_s, u"Defina o Nome da Empresa !!!"_s, u"Atenção"_s);
    const QString file = textOf(tab, u"NomeArquivo"_s);
    if (file.isEmpty())
        refuse(tab, u"NomeArquivo"_s,
               u"Defina Primeiro o Nome do Arquivo Para Capturar Vendas. Click em Escolher Arquivo !!!"_s,
               u"Atenção"_s);
    const fiscal::exports::Result result = fiscal::exports::captureYanco(hub, company, file);
    showOutcome(tab, centre, result);
}

void capturePrices(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre, const QString& routine,
                   const QString& company, bool companyVisible)
{
    // The two price tables share this path but differ in four points: the file name, the need for
    // a dollar rate, the PriceTable value and the test for a required company. Cars ask for a
    // company according to the MultiEmpresa setting, motorcycles according to whether the selector
    // is shown.
    const bool cars = routine == u"CapturarSuzukiCarros"_s;
    const bool needsCompany = cars ? shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa) : companyVisible;
    if (needsCompany && company.isEmpty())
        refuse(tab, u"CbEmpresaTxt"_s, u"É Necessário definir qual a Empresa !!!"_s, u"Atenção"_s);
    // The products go to the origin company; the chosen one when no origin
    // is named.
    QString origin = textOf(tab, u"CbEmpresaOrigem"_s);
    if (origin.isEmpty())
        origin = company;
    // Still reachable after the first check: when no company was required and none was chosen, the
    // fallback above leaves the origin empty as well. Products can't be stored without one, so the
    // run stops before the file is read.
    if (origin.isEmpty())
        refuse(tab, u"CbEmpresaTxt"_s, u"É Necessário definir a Empresa Origem !!!"_s, u"Atenção"_s);
    const QString folder = hub.inProgramFolder(u"Txt"_s);
    const QString name = cars ? u"Suzuki.txt"_s : u"produtos.txt"_s;
    // The file is looked up without regard to case, so "SUZUKI.TXT" also serves where the file
    // system tells the two apart. The path found is used for both the test and the reading.
    const QString path = os::findFileNoCase(folder, name);
    if (!QFileInfo::exists(path)) {
        ui::ShowMessageBox(u"Não foi possível abrir o Arquivo ["_s + (cars ? name : u"Produtos.txt"_s) +
                               u"] no Diretório [ "_s + QDir::toNativeSeparators(folder) +
                               u" ] Para fazer a Captura de Produtos será necessário colocar o Arquivo no diretório "
                               u"especificado !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // The rate is asked for motorcycles; cars are parsed with 0. A field that reads as zero is
    // refused, so the motorcycle table doesn't reach the parser without a rate.
    double dollar = 0;
    if (!cars) {
        dollar = shell::ParseFloatText(textOf(tab, u"ValorDolarSuzuki"_s));
        if (dollar == 0)
            refuse(tab, u"ValorDolarSuzuki"_s, u"É necessário definir o Valor do Dolar  !!!"_s, u"Atenção"_s);
    }
    const auto table = cars ? fiscal::exports::PriceTable::Cars : fiscal::exports::PriceTable::Motorcycles;
    // The file is read and parsed in full before capturePrices gets the parts to store under the
    // origin company.
    const auto parts = fiscal::exports::parsePriceTable(table, os::readLines(path), dollar);
    showOutcome(tab, centre, fiscal::exports::capturePrices(hub, table, origin, parts));
}

// Whether two connections reach one database of one server.
bool sameDatabase(const db::Connection& a, const db::Connection& b)
{
    const auto local = [](const QString& host) {
        return host.isEmpty() || host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || host == u"127.0.0.1"_s
                   ? u"localhost"_s
                   : host.toLower();
    };
    return local(a.host) == local(b.host) && a.port == b.port && a.database.compare(b.database, Qt::CaseInsensitive) == 0;
}

// The products changed in the period, in table `precos` and packed in
// `precos.zip` for the branches.
void branchPrices(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre)
{
    // Ends with a plain return, not an abort: the routine counts as handled and no table has been
    // touched.
    if (!shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa)) {
        ui::ShowMessageBox(u"Só é possível gerar Arquivo de Preços para Filiais em Ambiente Multi Empresa !!!"_s,
                           u"Operação Abortada"_s, u"OK"_s, 0, ui::clOlive);
        return;
    }
    // Called here for its check of the typed dates: an invalid one ends the run before the old
    // `precos` is dropped. The filter it builds isn't used for this file.
    tab.FiltroEspecial();
    const QDate start = typedDate(tab, u"InicioEspecial"_s), end = typedDate(tab, u"FimEspecial"_s);
    // A date that isn't filled in becomes null in the SQL. A comparison with null is not true for
    // a row, so the table is created with the columns of `estoque` and no rows, and the run ends
    // with the empty-period message.
    const auto sqlDate = [](const QDate& d) { return d.isValid() ? db::sqlDate(d) : u"null"_s; };
    const QString create = u"create table precos select * from estoque where estoque.atualizado>="_s +
                           sqlDate(start) + u" and estoque.atualizado<="_s + sqlDate(end);
    // A workstation keeps its own copy of the table, filled from the
    // network's below; when both connections reach one database there is
    // only the network's.
    const QString machine = shell::cfg::get(hub.settings, shell::cfg::TipoMicro).trimmed().toUpper();
    // All three conditions matter. If both connections reached one database, the local drop,
    // create and clear would act on the very table that the network steps build and the archive is
    // made from.
    const bool ownCopy = machine != u"SERVIDOR"_s && machine != u"UNICO"_s && !sameDatabase(hub.ZivaraLocal, hub.ZivaraRede);
    if (ownCopy) {
        hub.sql().ExecLocalSqlQuietly(u"drop table if exists precos"_s);
        // The same statement run on the local database gives the copy its columns; the rows it
        // selects come from the local `estoque` and are replaced further down by the network's.
        hub.sql().ExecLocalSql(create);
    }
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists precos"_s);
    hub.sql().ExecNetworkSql(create);
    // Starts at "0" so that a count query that can't be opened ends like an empty period, without
    // going on to the archive.
    QString count = u"0"_s;
    {
        db::Query q(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select count(*) as n from precos"_s, false))
            count = q.textOf(u"n"_s);
    }
    if (ownCopy) {
        // Clears the rows taken from the local `estoque` before the network's are copied in;
        // otherwise the two sets would be mixed.
        hub.sql().ClearWorkTable(u"precos"_s, u"local"_s);
        db::Query rows(&hub.ZivaraRede);
        // A database error in the copy is logged and goes no further, so the run carries on to the
        // count and the archive.
        try {
            if (hub.sql().OpenQueryRetrying(rows, hub.ZivaraRede, u"select * from precos"_s, false))
                hub.lists().CopyRecordsToTable(rows, hub.ZivaraLocal, u"precos"_s, {}, {}, {}, {}, u"0"_s);
        } catch (const db::Error& e) {
            // The archive is made from the network's table all the same.
            hub.auditLog().WriteAuditLog(u"Geração Preço Filial"_s,
                                         u"Cópia local de precos falhou: "_s + QString::fromStdString(e.what()));
        }
    }
    const QString typedStart = textOf(tab, u"InicioEspecial"_s), typedEnd = textOf(tab, u"FimEspecial"_s);
    hub.auditLog().WriteAuditLog(u"Geração Preço Filial"_s,
                                 u"Geração de Arquivo de Preço para Filial de "_s + typedStart + u" até "_s + typedEnd);
    centre.Restaurar();
    // With no rows the run stops here, before the archive screen is opened.
    if (count.toLongLong() == 0) {
        ui::ShowMessageBox(u"Nenhum Registro atendeu ao Período solicitado. O Arquivo ficou zerado !!!"_s,
                           u"Sucesso"_s, u"OK"_s);
        return;
    }
    // The archive screen reports back through this string: "1" means success, and other text is
    // shown to the user as the reason for the failure.
    QString answer;
    shell::Screens::open({hub, QString(admin::screens::ArquivarTabela),
                          {u"precos"_s, hub.inProgramFolder(u"internet/local/precos.zip"_s)}, &tab, &answer});
    if (answer == u"1"_s)
        ui::ShowMessageBox(u"Gerado com Sucesso Arquivo de Preços, Quantidade de Registros = "_s + count + u" !!!"_s,
                           u"Sucesso"_s, u"OK"_s);
    else
        ui::ShowMessageBox(u"Não foi possível gerar o Arquivo de Preços: "_s + answer, u"Erro"_s, u"OK"_s);
}

// Quotes a table or column name for MySQL. A backquote inside the name is doubled, so a`b becomes
// `a``b` and can't close the quoting early.
QString backquoted(QString name) { return u'`' + name.replace(u'`', u"``"_s) + u'`'; }

// The connection and name of a chosen table ("tmp/" names the scratch
// database's).
std::pair<db::Connection*, QString> chosenTable(shell::HubContext& hub, const QString& chosen)
{
    static const QString scratch = u"tmp/"_s;
    // "tmp/vendas" gives the scratch connection and "vendas"; plain "vendas" gives the network
    // connection. The prefix is matched in any case and has to agree with the one that
    // exportableTables puts on its names.
    if (chosen.startsWith(scratch, Qt::CaseInsensitive))
        return {&hub.Tmp, chosen.mid(scratch.size()).trimmed()};
    return {&hub.ZivaraRede, chosen.trimmed()};
}

void exportTable(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre)
{
    const QString chosen = textOf(tab, u"NomeArquivo"_s);
    const QString nickname = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    // The name must be one of the tables that the two databases list at this moment, compared
    // without regard to case. This keeps free text typed into the control from reaching the
    // queries as a table name.
    if (chosen.isEmpty() || !exportableTables(hub).contains(chosen, Qt::CaseInsensitive)) {
        ui::ShowMessageBox(nickname + u", você precisa definir qual o Arquivo que deseja gerar em TXT, Verifique !!!"_s,
                           u"Atenção"_s, u"OK"_s);
        ui::quietAbort();
    }
    centre.MudaTitulo(u"Gerando Arquivo MySql em TXT"_s);
    const QString folder = hub.inProgramFolder(u"Txt"_s);
    QString fileName, error;
    const bool written = writeTableText(hub, chosen, folder, &fileName, &error);
    // writeTableText reports its failures by return value, so the centre is restored here for both
    // outcomes, before either message appears.
    centre.Restaurar();
    if (!written) {
        ui::ShowMessageBox(error, u"Erro"_s, u"OK"_s);
        return;
    }
    ui::ShowMessageBox(u"Arquivo ("_s + chosenTable(hub, chosen).second + u") Gerado no Diretório ("_s
                           + QDir::toNativeSeparators(folder) + u")"_s,
                       u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
}

} // namespace

// Lists the network's tables first and the scratch database's after them, the latter as "tmp/name"
// so that chosenTable can find the right connection again. A connection whose query fails is
// skipped and the other's tables are still returned.
QStringList exportableTables(shell::HubContext& hub)
{
    QStringList tables;
    for (db::Connection* c : {&hub.ZivaraRede, &hub.Tmp}) {
        db::Query q(c);
        if (!hub.sql().OpenQueryRetrying(q, *c,
                                         u"select table_name from information_schema.tables where "
                                         u"table_schema=database() order by table_name"_s,
                                         false))
            continue;
        for (q.first(); !q.eof(); q.next())
            tables << (c == &hub.Tmp ? u"tmp/"_s : QString()) + q.field(0).asString();
    }
    return tables;
}

// Writes one table as text in three steps: the column widths from information_schema, then the
// rows, then the file. Everything is gathered in memory before the file is opened, so a failed
// read leaves an earlier file as it was. Both output pointers may be null; `error` is set on
// failure and `fileName` on success.
bool writeTableText(shell::HubContext& hub, const QString& chosen, const QString& folder, QString* fileName,
                    QString* error)
{
    const auto [connection, table] = chosenTable(hub, chosen);
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The columns in their order with their widths: -1 leaves a column
    // out, 0 writes it unpadded.
    struct Column {
        QString name;
        int width;
    };
    QList<Column> columns;
    {
        db::Query q(connection);
        // An unknown table doesn't make this query fail, it merely returns no columns, so an empty
        // result is treated as a missing table.
        if (!hub.sql().OpenQueryRetrying(q, *connection,
                                         u"select column_name,data_type,character_maximum_length from "
                                         u"information_schema.columns where table_schema=database() and table_name="_s
                                             + db::quote(table) + u" order by ordinal_position"_s,
                                         false)
            || q.isEmpty())
            return fail(u"A tabela ("_s + table + u") não existe no servidor"_s);
        static const QStringList numbers = {u"tinyint"_s, u"smallint"_s, u"mediumint"_s, u"int"_s, u"integer"_s,
                                            u"bigint"_s, u"float"_s, u"double"_s, u"decimal"_s, u"real"_s};
        for (q.first(); !q.eof(); q.next()) {
            // Lowercased because the type names are compared exactly below. The suffix tests cover
            // whole families: "blob" also takes tinyblob and longblob, "binary" also takes
            // varbinary. Types that match no branch, such as date, keep width 0.
            const QString type = q.field(1).asString().toLower();
            int width = 0;
            if (numbers.contains(type))
                width = 15;
            else if (type.endsWith(u"blob"_s) || type.endsWith(u"text"_s) || type.endsWith(u"binary"_s))
                width = -1;
            else if (type == u"char"_s || type == u"varchar"_s)
                width = q.field(2).asString().toInt();
            columns << Column{q.field(0).asString(), width};
        }
    }
    // This list and the loop over the rows must skip the same columns in the same order, since the
    // values are fetched by position.
    QStringList names;
    for (const Column& c : columns)
        if (c.width >= 0)
            names << backquoted(c.name);
    db::Query rows(connection);
    // A table made up of left-out columns alone has nothing to select; the query is skipped and an
    // empty file is written.
    if (!names.isEmpty()
        && !hub.sql().OpenQueryRetrying(rows, *connection,
                                        u"select "_s + names.join(u',') + u" from "_s + backquoted(table), false))
        return fail(u"Não foi possível ler a tabela ("_s + table + u")"_s);
    QByteArray text;
    if (!names.isEmpty())
        for (rows.first(); !rows.eof(); rows.next()) {
            QString line;
            // Counts selected columns, not table columns. With id, a blob and nome, the select
            // returns two fields: id is 0 and nome is 1, although nome is third in `columns`. The
            // index must therefore advance after the skip.
            int i = 0;
            for (const Column& c : columns) {
                if (c.width < 0)
                    continue;
                const db::Field f = rows.field(i++);
                const QString value = f.isNull() ? QString() : f.asString().trimmed();
                // Pads on the right up to the width but doesn't cut: "AB" in a char(5) column
                // gives "AB   ;", while a number longer than 15 characters is written whole and
                // shifts the rest of its line. Null gives blanks of the same width, or nothing
                // before the semicolon at width 0.
                line += value.leftJustified(c.width, u' ') + u';';
            }
            // The file is Latin-1 with Windows line ends; characters outside Latin-1 don't survive
            // the conversion.
            text += line.toLatin1() + "\r\n";
        }
    if (!QDir().mkpath(folder))
        return fail(u"Não foi possível criar o diretório ("_s + folder + u")"_s);
    const QString name = table + u".txt"_s;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // doesn't leave half a file under the final name. A table without rows writes zero bytes,
    // which counts as success.
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit())
        return fail(u"Não foi possível gravar o arquivo ("_s + file.fileName() + u") "_s + file.errorString());
    if (fileName)
        *fileName = name;
    return true;
}

// Entry point for the tab's text routines. False means that the routine isn't one of them and the
// caller may try elsewhere; true means that it was dealt with, even if it ended in an error
// message. A refused run doesn't return at all, because the abort leaves through here.
bool runEspecialTxt(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre, const QString& routine)
{
    auto* companyBox = tab.findChild<QComboBox*>(u"CbEmpresaTxt"_s);
    // isHidden tells whether the panel itself hid the selector; isVisible would also be false
    // while a parent widget isn't shown.
    const bool companyVisible = companyBox && !companyBox->isHidden();
    // A hidden selector may still hold an earlier choice, so its text is ignored and the company
    // stays empty.
    const QString company = companyVisible ? companyBox->currentText().trimmed() : QString();
    if (routine == u"CapturarSuzukiCarros"_s || routine == u"CapturarSuzukiMotos"_s) {
        capturePrices(tab, hub, centre, routine, company, companyVisible);
        return true;
    }
    if (routine == u"RelGerarPreco"_s) {
        branchPrices(tab, hub, centre);
        return true;
    }
    if (routine == u"GerarSqlTXT"_s) {
        exportTable(tab, hub, centre);
        return true;
    }
    if (routine == u"RelCapturarYanco6000"_s) {
        captureYanco(tab, hub, centre, companyVisible, company);
        return true;
    }
    // The routines above have their own steps and are matched by name first; from here on the
    // exports share one request.
    if (!fiscal::exports::isTxtExport(routine))
        return false;

    static const QStringList needCompany{u"GerarTxtProdutos"_s, u"GerarTxtPlatina"_s, u"GerarTxtToledoCadastro"_s,
                                         u"GerarTxtToledoTxItens"_s, u"GerarCargaYanco6000"_s};
    // An empty company stops just the routines named here. The other exports go on with it, and
    // companyVisible in the request lets them tell "none chosen" from "not asked".
    if (companyVisible && company.isEmpty()) {
        if (needCompany.contains(routine))
            refuse(tab, u"CbEmpresaTxt"_s, u"É necessário definir a Empresa !!!"_s, u"Falta de Dados !!!"_s);
        if (routine == u"GerarDms"_s)
            refuse(tab, u"CbEmpresaTxt"_s, u"Defina o Nome da Empresa !!!"_s, u"Atenção"_s);
    }
    fiscal::exports::Request request;
    request.routine = routine;
    request.company = company;
    request.companyVisible = companyVisible;
    if (routine == u"GerarDms"_s) {
        request.serviceType = textOf(tab, u"ComboTipo"_s);
        if (request.serviceType.isEmpty())
            refuse(tab, u"ComboTipo"_s, u"Defina o Tipo de Serviço !!!"_s, u"Atenção"_s);
        // The first checked button wins; with neither of the two checked, or neither present, the
        // kind is Issued.
        request.dmsKind = checked(tab, u"RBCfe"_s)   ? fiscal::exports::DmsKind::Coupons
                          : checked(tab, u"RBDfr"_s) ? fiscal::exports::DmsKind::Received
                                                     : fiscal::exports::DmsKind::Issued;
    }
    // The period's dates are checked (an invalid one ends the run here)
    // and the documents' filter built.
    tab.FiltroEspecial();
    // Has to be read after FiltroEspecial, which rebuilds it from the controls; read earlier, it
    // would still hold the filter of a previous run.
    request.documentFilter = tab.DocumentFilter;
    request.start = typedDate(tab, u"InicioEspecial"_s);
    request.end = typedDate(tab, u"FimEspecial"_s);
    request.group = textOf(tab, u"CbGrupoEspecial"_s);
    request.ship = textOf(tab, u"ShipMobil"_s).toUpper();
    request.extra1 = textOf(tab, u"EdMobilClienteExtra1"_s);

    // The title changes once the checks above have passed, since a refusal leaves without
    // restoring the centre. From here showOutcome restores it.
    centre.MudaTitulo(caption(routine));
    const fiscal::exports::Result result = fiscal::exports::runTxtExport(hub, request);
    showOutcome(tab, centre, result);
    return true;
}

} // namespace reports::internal

// The management reports of the fiscal menu, printed on the fiscal printer
// from the hub's memo: payment forms, DAVs, the identification of the
// program, the restaurant tables and the fuel nozzles; and the DAV file.
#include "fiscal/menu/menufiscal.h"
#include "data/documentkinds.h"
#include "fiscal/menu/regfile.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kAsterisks = u"**********************************************"_s;

// "#,##0.00" with the decimal comma and the thousands point.
QString money(double value)
{
    // The locale is fixed here so that the system's language cannot change the output: 1234.5 is
    // "1.234,50" on each station.
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    br.setNumberOptions(QLocale::DefaultNumberOptions);
    return br.toString(value, 'f', 2);
}

QString shortDate(const db::Query& q, const char* name)
{
    // A column the query lacks gives an empty text. So does a null one, because fieldDate returns
    // an invalid date and toString of that is empty.
    const QString n = QLatin1String(name);
    return q.hasField(n) ? fieldDate(q.fieldByName(n)).toString(u"dd/MM/yy"_s) : QString();
}

void closing(QStringList& memo) { memo << u" "_s << kAsterisks << u" "_s; }

} // namespace

// ==================================================================== payment forms

void TMenuFiscalPAF::BtnPafFormaPagamentoSigaClick()
{
    // A reference to the hub's own list, not a copy. ImprimirMemoApoio takes no argument, so the
    // lines reach the printer through this list, and lines left by an earlier report must be
    // cleared first.
    QStringList& memo = hub_.MemoApoio;
    memo.clear();
    // Both dates are joined to the SQL below with no quotes added, so whatever quotes the literal
    // needs must come from FormatSqlDate.
    const QString start = shell::FormatSqlDate(InicioRelFormaPag->text());
    const QString end = shell::FormatSqlDate(FinalRelFormaPag->text());
    db::Query q;
    // A failed query and an empty period are treated alike: the heading and the payment lines are
    // left out and the report goes on to the totals.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select * from caixapaf where dataemissao>="_s + start + u" and "_s +
                                         u"dataemissao<="_s + end,
                                     true) &&
        !q.isEmpty()) {
        memo << u" "_s << u"             MEIOS DE PAGAMENTOS              "_s << u" "_s;
        // leftJustified fills a short text but does not cut a long one, so a payment form of more
        // than 10 characters moves the rest of its line to the right.
        for (q.first(); !q.eof(); q.next())
            memo << u" "_s + text(q, "FormaPagamento").leftJustified(10) + u" "_s +
                        (u"R$ "_s + money(q.fieldByName(u"valor"_s).asFloat())).leftJustified(12) + u" "_s +
                        shortDate(q, "dataemissao") + u" "_s;
    }
    // Outside the condition above, so this heading is printed even when the period has no
    // payments.
    memo << u" "_s << kAsterisks << u"     TOTALIZACAO DAS FORMAS DE PAGAMENTOS     "_s << u" "_s;
    db::Query totals;
    // The database does the summing, over the same two dates as the list above, so the totals
    // cover the same rows. Both queries must keep the same condition.
    if (hub_.sql().OpenQueryRetrying(totals, hub_.ZivaraRede,
                                     u"select formapagamento,sum(valor) as total from caixapaf where  dataemissao>="_s +
                                         start + u" and "_s + u"dataemissao<="_s + end + u" group by formapagamento"_s,
                                     true))
        for (totals.first(); !totals.eof(); totals.next())
            memo << text(totals, "formapagamento").leftJustified(20) + u" "_s + u"R$ "_s +
                        money(totals.fieldByName(u"total"_s).asFloat()).leftJustified(15);
    closing(memo);
    ImprimirMemoApoio();
    BtnSaidaParcialClick();
}

// ==================================================================== DAV

void TMenuFiscalPAF::BtnGerarDavEmitidoSigaClick()
{
    // One button gives two outputs for the same period: with the box checked a file is written and
    // the method returns, otherwise the rest of the method prints the report.
    const QString first = InicioPerDavEmitido->text(), last = FinalPerDavEmitido->text();
    if (CkDavArquivo->isChecked()) {
        const QString name = u"ArqDavEmitidosPaf.txt"_s;
        // The earlier file goes before anything is built, so a failure below does not leave an old
        // period's file under this name.
        QFile::remove(txtPath(name));
        QStringList records;
        // When the records cannot be built the action ends with no message from here, while a
        // failed write below names the path.
        if (!davRecords(first, last, records))
            ui::quietAbort();
        // Built in the program folder, then copied into Txt.
        const QString work = hub_.inProgramFolder(name);
        // quietAbort must not come back to this method: if it did, completeFile would go on with a
        // work file that was not written.
        if (!writeRecords(work, records)) {
            error(u"Não foi possível gravar o arquivo ["_s + work + u"]"_s);
            ui::quietAbort();
        }
        completeFile(work, name, false, false);
        // The work file can go only now, because completeFile takes it as its source.
        QFile::remove(work);
        success(u"Arquivo (ArqDavEmitidosPaf.txt) Gerado no Diretório ("_s + root() + u"\\Txt)"_s);
        BtnSaidaParcialClick();
        return;
    }
    QStringList& memo = hub_.MemoApoio;
    memo.clear();
    // Only a piece of a condition: it starts with the bare first date, so each query that uses it
    // has to end in "data>=" just before it.
    const QString period = shell::FormatSqlDate(first) + u" and data<="_s + shell::FormatSqlDate(last);
    QString title;
    auto section = [&](const QString& sql, const QString& heading) {
        db::Query q;
        // A section that fails or has no rows adds nothing, not even its heading. The test for an
        // empty memo further down depends on this.
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, true) || q.isEmpty())
            return;
        memo << QString(46, QLatin1Char(' ')) << heading << QString(46, QLatin1Char(' '));
        for (q.first(); !q.eof(); q.next()) {
            const int kind = int(shell::ParseIntegerText(text(q, "tipo")));
            // Both titles are 15 characters long, ORÇAMENTO being filled up with six blanks, so
            // the choice of title does not shift the amount after it.
            if (kind == 0)
                title = u"ORD. DE SERVICO"_s;
            else if (kind == 3)
                title = u"ORÇAMENTO      "_s;
            QLocale br(QLocale::Portuguese, QLocale::Brazil);
            memo << text(q, "numero") + u" "_s + text(q, "data") + u" "_s + title + u" "_s +
                        br.toString(q.fieldByName(u"total"_s).asFloat(), 'f', 2);
        }
    };
    // Pending documents come from os, narrowed to one kind, and issued ones from dav, with no
    // filter on the kind. The memo keeps the order of these two calls.
    section(u"select cupomfiscal,numero,data,tipo,total from os where "_s + data::kindIn({data::MovementKind::Orcamento}) + u" and data>="_s + period,
            u"                 DAV PENDENTE                 "_s);
    section(u"select cupomfiscal,numero,data,tipo,total from dav where  data>="_s + period,
            u"                 DAV EMITIDO                  "_s);
    // With no document in either section nothing is printed, unlike the other period report above,
    // which prints its headings and closing lines regardless.
    if (!memo.isEmpty())
        ImprimirMemoApoio();
    BtnSaidaParcialClick();
}

// ==================================================================== identification

void TMenuFiscalPAF::BtnIdentificacaoPafClick()
{
    if (!ask(u", Deseja Imprimir Identificação do PAF-ECP X ?"_s))
        return;
    QStringList& memo = hub_.MemoApoio;
    memo.clear();
    // The fiscal edition's control files, when the front has not read them.
    auto control = [this](const QString& value, const char* file) {
        // A value already held wins over the file. When readFirstLine gives nothing the result is
        // empty, and the label is printed with no value after it.
        return value.isEmpty() ? os::readFirstLine(hub_.inProgramFolder(QLatin1String(file))).value_or(QString()).trimmed()
                               : value;
    };
    // The empty text passed for the Laudo number means it is read from its file on every printing,
    // while the two MD5 entries use the file only if the state has no value.
    memo << u"Laudo Numero:"_s + control(QString(), "LaudoZivara.ini")
         << u"Razao Social:"_s + QLatin1String(Publisher::companyName)
         << u"CNPJ: "_s + QLatin1String(Publisher::cnpj) << u"Endereco: "_s + QLatin1String(Publisher::street)
         << u"Endereco: "_s + QLatin1String(Publisher::district) + u"  Cep:"_s + QLatin1String(Publisher::postalCode) +
                QLatin1String(Publisher::city) + QLatin1String(Publisher::state)
         << u"Telefone: "_s + QLatin1String(Publisher::telephone) << u"Contato: "_s + QLatin1String(Publisher::contact)
         << u"Identificação do PAF-ECF: Zivara Fiscal"_s << u"Principal Arquivo Executavel: Zivarafi"_s
         << u"MD5:"_s + control(state().Md5Programa, "Md5Zivara.ini")
         << u"Outros MD5:"_s + control(state().LinhaMd5, "Md5Zivara2.ini");
    for (int i = 0; i < 5; ++i)
        memo << QString();
    ImprimirMemoApoio();
    // Ends the action through quietAbort, where the printed reports of the other buttons here
    // finish with BtnSaidaParcialClick.
    ui::quietAbort();
}

// ==================================================================== restaurant

void TMenuFiscalPAF::printTablesReport(bool transfers)
{
    QStringList& memo = hub_.MemoApoio;
    memo.clear();
    db::Query tables;
    // Both reports start from the tables that hold a sale number; the number then leads to the
    // sale's total or to its items.
    if (hub_.sql().OpenQueryRetrying(tables, hub_.ZivaraRede,
                                     u"select * from mesas where numerovenda<>'' and numerovenda is not null order by mesa"_s,
                                     true) &&
        !tables.isEmpty()) {
        memo << u" "_s
             << (transfers ? u"         TRANSFERENCIA ENTRE MESAS            "_s
                           : u"                MESAS EM ABERTO               "_s)
             << u" "_s;
        for (tables.first(); !tables.eof(); tables.next()) {
            const QString sale = text(tables, "numerovenda");
            if (!transfers) {
                // mesas is not asked for the amount: it is looked up in venda by the sale number,
                // and printed as the lookup returns it, without passing through money.
                memo << u"Mesa:"_s + text(tables, "mesa") + u" "_s + u"Abertura:"_s + text(tables, "abertura") +
                            u" "_s + u"Valor:"_s +
                            hub_.sql().LookupFieldValue(u"venda"_s, hub_.ZivaraRede, u"numero"_s, sale, u"total"_s);
                continue;
            }
            db::Query items;
            // Only items that carry an origin table count as transferred. If this query fails,
            // just this table is skipped and the loop goes on with the next.
            if (!hub_.sql().OpenQueryRetrying(items, hub_.ZivaraRede,
                                              u"select * from vendadet where numero="_s + db::quote(sale) +
                                                  u" and mesaorigem<>'' and mesaorigem is not null"_s,
                                              true))
                continue;
            for (items.first(); !items.eof(); items.next()) {
                // The origin comes from the item and the destination is the table being walked: an
                // item with mesaorigem 3 in the sale of table 7 prints "Mesa Origem:3   Mesa
                // Destino:7".
                memo << u"Mesa Origem:"_s + text(items, "mesaorigem") + u"   "_s + u"Mesa Destino:"_s +
                            text(tables, "mesa");
                memo << u"Codigo:"_s + text(items, "codigo") + u"   "_s + u"Qtde:"_s + text(items, "qtde") + u"   "_s +
                            u"Total:"_s + money(items.fieldByName(u"total"_s).asFloat());
            }
        }
    }
    // Reached with no table found as well, in which case the closing lines are all that is
    // printed.
    closing(memo);
    ImprimirMemoApoio();
    BtnSaidaParcialClick();
}

void TMenuFiscalPAF::BtnMesaAberta() { printTablesReport(false); }
void TMenuFiscalPAF::BtnTransferenciaMesa() { printTablesReport(true); }

// ==================================================================== fuel

void TMenuFiscalPAF::printFuelReport(bool pending, bool withSender)
{
    // The question is put only when withSender is true; a call with false prints at once.
    if (withSender && !ask(pending ? u", Deseja Emitir Abastecimento Pendente ?"_s
                                   : u", Deseja Emitir Relatório de Encerrante ?"_s))
        return;
    QStringList& memo = hub_.MemoApoio;
    memo.clear();
    db::Query q;
    // The pending report takes only the nozzles that hold a sale number, the other one takes the
    // whole of bomba.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     pending ? u"select * from bomba where numerovenda<>'' and numerovenda is not null "
                                               u"order by nome"_s
                                             : u"select * from bomba order by nome"_s,
                                     true) &&
        !q.isEmpty()) {
        memo << u" "_s
             << (pending ? u"            ABASTECIMENTO PENDENTE            "_s
                         : u"                  ENCERRANTES                 "_s)
             << u" "_s;
        for (q.first(); !q.eof(); q.next()) {
            QString line = u"Bomba:"_s + text(q, "tanque") + u" "_s + u"Bico:"_s + text(q, "nome") + u" "_s;
            // The material is not read from bomba: the nozzle's tanque value is looked up as nome
            // in the table tanque, one lookup for each line.
            if (!pending)
                line += hub_.sql().LookupFieldValue(u"tanque"_s, hub_.ZivaraRede, u"nome"_s, text(q, "tanque"),
                                                    u"Material"_s) +
                        u"  "_s;
            line += u"EI:"_s + text(q, "EncerranteInicial") + u" "_s + u"EF:"_s + text(q, "EncerranteFinal");
            // A full line reads "Bomba:1 Bico:2 GASOLINA  EI:100 EF:150 Vol.:50"; the pending
            // report gives "Bomba:1 Bico:2 EI:100 EF:150".
            if (!pending)
                line += u" "_s + u"Vol.:"_s + text(q, "MarcaLitros");
            memo << line;
        }
    }
    closing(memo);
    ImprimirMemoApoio();
    BtnSaidaParcialClick();
}

// Here the first argument false chooses the readings of all nozzles; the next method passes true
// for the pending ones.
void TMenuFiscalPAF::BtnEncerranteClick(bool withSender) { printFuelReport(false, withSender); }
void TMenuFiscalPAF::BtnAbastecimentoPendenteClick(bool withSender) { printFuelReport(true, withSender); }

} // namespace fiscal::internal

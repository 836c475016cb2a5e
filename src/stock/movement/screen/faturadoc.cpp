// The bills of a document, printed from its ledger rows: the full bill and
// the bill with its duplicates on pre-printed paper.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include "platform/ui/cursor.h"
#include "stock/movement/internal.h"
#include "data/documentkinds.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/ui/quietabort.h"
#include "printing/api/fatura.h"
#include "printing/api/preview.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <cmath>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;


// Fills one form in steps: ledger rows, company texts, customer, lines sold and taxes, with Monta
// called after the fields are set. When the configgr or cliente row is not found, the fields it
// would fill are left alone and the bill is still printed.
void TEstoqueSaida::FaturaCompleta()
{
    // The code below relies on refuse not coming back: it reuses the ledger's SQL without checking
    // again that the ledger is open.
    db::Query& ledger = module->dataset(u"RecPag"_s);
    if (!ledger.isOpen() || ledger.isEmpty())
        refuse(nick() + u", Não existe Pagamentos Associados Impossível Imprimir Fatura."_s, u"Atenção"_s, ui::clRed, u"Erro"_s);
    db::Query& v = module->Venda();
    // Text that is not a number reads as 0 and a negative setting is raised to 0, so the power of
    // ten used to round the taxes is at least 1.
    const int decimals = std::max(0, shell::cfg::text(hub_.settings, shell::cfg::Decimais).toInt());
    const auto money = [decimals](double value) { return shell::FormatNumberText(value, decimals); };
    auto form = std::make_shared<printing::TFaturaEspecial>();
    {
        // The inner block ends the life of the wait cursor before the preview opens.
        ui::WaitCursor wait;
        if (!shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa).isEmpty())
            form->Imagem = QImage(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa));
        db::Query rows(&hub_.ZivaraRede);
        // The ledger's SQL runs again in a query of its own, so walking the rows does not move the
        // cursor of the ledger the screen holds.
        hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede, ledger.sql, true);
        const bool serviceOrder = kind_ == Kind::OS;
        for (rows.first(); rows.isOpen() && !rows.eof(); rows.next()) {
            const double value = num(rows, u"VALORPREVISTO"_s);
            const QString document = rows.textOf(u"DOCUMENTO"_s);
            form->QrValorFatura = money(value);
            form->QrVencimento = rows.textOf(u"DATAVENCIMENTO"_s);
            // The amount in words is appended, one entry per ledger row. The fields around it are
            // assigned, so after the loop they hold the values of the last row.
            form->QrExtenso << shell::SpellAmount(value).toUpper();
            const bool instalment = document.contains(u"-F"_s);
            if (serviceOrder) {
                // The first three characters are skipped. A document such as "OS-00012345-F1"
                // gives the number "00012345-F1" and, because it contains "-F", the bill
                // "00012345". Without "-F" the bill keeps the whole document text, first
                // characters included.
                form->QrNumeroFatura = document.mid(3, 17);
                form->QrFatura = instalment ? document.mid(3, 8) : document;
            } else {
                form->QrNumeroFatura = document;
                form->QrFatura = printing::billNumberOf(document);
            }
        }
        form->QrMensagem = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1);
        form->QrDados = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2);
        db::Query config(&hub_.ZivaraRede);
        if (firstRow(hub_, config, u"select CnpjEmpresa,OrcamentoMemo,VendaMemo from configgr limit 0,1"_s)) {
            form->QrCNPJ = config.field(0).asString();
            // A service order takes OrcamentoMemo and other kinds take VendaMemo, by position in
            // the select above, so its column order matters. The screen's own memo is appended
            // afterwards and therefore prints below this text.
            form->QRMemo1 = (serviceOrder ? config.field(1) : config.field(2)).asString().split(u'\n');
        }
        form->QRMemo1 += MemoVenda->toPlainText().split(u'\n');
        db::Query customer(&hub_.ZivaraRede);
        if (firstRow(hub_, customer, u"select * from cliente where fantasia="_s + db::quote(v.textOf(u"CLIENTE"_s)) + u" limit 1"_s)) {
            QString digits = customer.textOf(u"CPF"_s);
            digits.remove(QRegularExpression(u"[^0-9]"_s));
            // The CPF wins when it holds a digit other than zero. An empty one or "000.000.000-00"
            // counts as 0, and the CGC is taken instead. MontaDuplicata prefers them the other way
            // round.
            form->CpfCnpj = digits.toDouble() > 0 ? customer.textOf(u"CPF"_s) : customer.textOf(u"CGC"_s);
            const auto c = [&](const char* f) { return customer.textOf(QString::fromLatin1(f)); };
            form->Fantasia = c("FANTASIA");
            form->Nome = c("NOME");
            form->InscricaoEstadual = c("INSCRICAOESTADUAL");
            form->FoneComercial = c("FONECOMERCIAL");
            form->FoneResidencial = c("FONERESIDENCIAL");
            form->Fax = c("FAX");
            form->Endereco = c("ENDERECO");
            form->Bairro = c("BAIRRO");
            form->Cidade = c("CIDADE");
            form->Estado = c("ESTADO");
            form->CEP = c("CEP");
            form->InscricaoMunicipal = c("INSCRICAOMUNICIPAL");
        }
        // The lines sold: a struck or handed-back line is not in the total.
        for (const QStringList& line : rowValues(module->Detalhe(), {u"DETALHADA"_s, u"TOTAL"_s, u"TIPO"_s}))
            if (!data::movedNoStock(line.value(2)))
                form->lines.push_back({line.value(0), money(line.value(1).toDouble())});
        form->Total = money(num(v, u"TOTAL"_s));
        form->moeda = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
        form->pais = shell::cfg::text(hub_.settings, shell::cfg::GlobalPais);
        const double total = num(v, u"TOTAL"_s), withheld = num(v, u"ICMSFRETE"_s);
        const double scale = std::pow(10.0, decimals);
        // Rounds to the configured decimals, halves away from zero: with 2 decimals, 0.65% of
        // 150.10 is 0.97565 and becomes 0.98.
        const auto rounded = [scale](double x) { return std::round(x * scale) / scale; };
        const auto tax = [&](double rate) { return rounded(total * rate / 100); };
        const double csll = tax(printChoice().csllRate()), pis = tax(printChoice().pisRate()), cofins = tax(printChoice().cofinsRate());
        form->QrImposto = money(withheld);
        form->QrNatureza = v.textOf(u"NATUREZA"_s);
        form->QrCSLL = money(csll);
        form->QrPIS = money(pis);
        form->QrCOFINS = money(cofins);
        // Each deduction is rounded before it is subtracted, so the net agrees with the amounts
        // printed beside it. With 2 decimals, a total of 1000, 20 withheld and rates of 1, 0.65
        // and 3 percent, it is 1000 - 20 - 10 - 6.50 - 30 = 933.50.
        form->QrLiquido = money(total - rounded(withheld) - csll - pis - cofins);
        form->Monta();
    }
    lastBill = form;
    printing::PreVisualizaNovo(this, form, ModoImpressao);
    if (!ledger.isEmpty())
        ledger.first();
    SaidaImprimirClick();
}

// Prints by way of the workstation's impdup table: MontaDuplicata refills it from the ledger, and
// the form loads from there instead of from the ledger.
void TEstoqueSaida::BtFaturaClick()
{
    db::Query& ledger = module->dataset(u"RecPag"_s);
    if (!ledger.isOpen() || ledger.isEmpty())
        refuse(nick() + u", Não existe Pagamentos Associados Impossível Imprimir Fatura."_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    auto form = std::make_shared<printing::TQrNotaFatura>();
    {
        ui::WaitCursor wait;
        db::Query impDup(&hub_.ZivaraLocal);
        MontaDuplicata(impDup);
        // MontaDuplicata leaves this query open on a select with limit 0, so it has to be opened
        // again to see the rows just inserted.
        hub_.sql().OpenQueryRetrying(impDup, hub_.ZivaraLocal, u"select * from impdup"_s, true);
        form->load(impDup);
        // Closed only after load, which reads the rows through this query.
        impDup.close();
        // The workstation's layout as it stands now: a designer's change shows at the next print.
        form->ConfigNota(hub_.ZivaraLocal);
        form->Monta();
    }
    lastBill = form;
    printing::PreVisualizaNovo(this, form, u"VNF"_s);
    if (!ledger.isEmpty())
        ledger.first();
    SaidaImprimirClick();
}

// Rebuilds impdup with one row per ledger row. The rows come from the network database and the
// inserts go to the local one; impDup itself only serves to open the table.
void TEstoqueSaida::MontaDuplicata(db::Query& impDup)
{
    // Opened first: a workstation without the table gets it.
    hub_.sql().OpenQueryRetrying(impDup, hub_.ZivaraLocal, u"select * from impdup limit 0"_s, true);
    // The rows of the previous print go first, since BtFaturaClick selects the whole table without
    // a filter.
    hub_.ZivaraLocal.execute(u"delete from impdup"_s);
    db::Query rows(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede, module->dataset(u"RecPag"_s).sql, true);
    QStringList inserts;
    for (rows.first(); rows.isOpen() && !rows.eof(); rows.next()) {
        const QString name = rows.textOf(u"CLIENTE"_s);
        // With no matching cliente row, the ledger's name is printed and the other customer fields
        // stay empty.
        QString cliente = name, state, document, address, district, zip, city, uf, phone;
        db::Query c(&hub_.ZivaraRede);
        if (firstRow(hub_, c, u"select * from cliente where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
            cliente = c.textOf(u"NOME"_s);
            state = c.textOf(u"INSCRICAOESTADUAL"_s);
            document = c.textOf(u"CGC"_s).trimmed().isEmpty() ? c.textOf(u"CPF"_s) : c.textOf(u"CGC"_s);
            // The billing address is taken as a whole or not at all: once ENDERECOCOB is filled,
            // an empty BAIRROCOB or CEPCOB is not made up from the main address.
            if (!c.textOf(u"ENDERECOCOB"_s).trimmed().isEmpty()) {
                address = c.textOf(u"ENDERECOCOB"_s);
                district = c.textOf(u"BAIRROCOB"_s);
                zip = c.textOf(u"CEPCOB"_s);
                city = c.textOf(u"CIDADECOB"_s);
                uf = c.textOf(u"UFCOB"_s);
            } else {
                // simplified closes the gap an empty part leaves: "Rua", nothing and "12" give
                // "Rua 12".
                address = (c.textOf(u"LOGRADOURO"_s).trimmed() + u' ' + c.textOf(u"ENDERECO"_s).trimmed() + u' '
                           + c.textOf(u"NUMERO"_s).trimmed())
                              .simplified();
                district = c.textOf(u"BAIRRO"_s);
                zip = c.textOf(u"CEP"_s);
                city = c.textOf(u"CIDADE"_s);
                uf = c.textOf(u"UF"_s);
            }
            phone = c.textOf(u"FONECOMERCIAL"_s).trimmed().isEmpty() ? c.textOf(u"FONERESIDENCIAL"_s) : c.textOf(u"FONECOMERCIAL"_s);
        }
        const double value = num(rows, u"VALORPREVISTO"_s);
        const QString dupl = rows.textOf(u"DOCUMENTO"_s);
        // An invalid date becomes a bare null, without quotes, so that the insert stores no date.
        const auto date = [&](const QString& f) {
            const QDate d = rows.fieldByName(f).asDate();
            return d.isValid() ? db::sqlDate(d) : u"null"_s;
        };
        // The values are matched to the columns by position, so both lists must change together.
        // The ledger amount goes in twice, as ValorFatura and as ValorDuplicata.
        inserts << u"insert into impdup (Cliente,InscricaoEstadual,CPFCGC,Endereco,Bairro,CEP,Municipio,UF,FoneFax,Emissao,"
                   "ValorFatura,ValorDuplicata,Duplicata,Fatura,VencimentoFatura,Extenso) values ("_s
                       + QStringList{db::quote(cliente), db::quote(state), db::quote(document), db::quote(address),
                                     db::quote(district), db::quote(zip), db::quote(city), db::quote(uf), db::quote(phone),
                                     date(u"DATADOCUMENTO"_s), db::sqlNumber(value), db::sqlNumber(value), db::quote(dupl),
                                     db::quote(printing::billNumberOf(dupl)), date(u"DATAVENCIMENTO"_s),
                                     db::quote(shell::SpellAmount(value).toUpper())}
                             .join(u',')
                       + u')';
    }
    // The inserts run after all ledger rows are read, in ledger order.
    for (const QString& sql : std::as_const(inserts))
        hub_.ZivaraLocal.execute(sql);
}

} // namespace stock::internal

// The document screen's half-page notes, the quote model, the DAV note of
// a quote and the A4 note printed from the database with its related unit.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include "platform/ui/cursor.h"
#include "stock/movement/internal.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "printing/api/notasimplesa4.h"
#include "printing/api/notasimplesa5.h"
#include "printing/api/notasimplesdav.h"
#include "printing/api/orcamentoa4.h"
#include "printing/api/caixasimplesa4.h"
#include "printing/api/preview.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "data/posting.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

// Prints the current document in several layouts: two A5 notes, a quote model, a DAV note and an
// A4 note. Each path takes the header row from the module's Venda dataset, copies shop settings,
// party data and formatted totals into a printing object, and shows the resulting report, which
// lastNote keeps. The A5 and quote paths walk the screen's own line and ledger datasets, so they
// put the cursors back afterwards. The DAV and A4 paths pass the company and number to a note that
// opens the document itself. The helpers here decide which ledger rows belong to a document, which
// party table applies and which title is printed.
bool ledgerRowOfKind(const QString& docKind, const QString& rowKind)
{
    // The row's kind compared whole.
    return (QStringList{u"1"_s, u"5"_s, u"6"_s}.contains(docKind) && QStringList{u"2"_s, u"4"_s}.contains(rowKind))
           || (QStringList{u"2"_s, u"4"_s}.contains(docKind) && QStringList{u"1"_s, u"3"_s}.contains(rowKind))
           || QStringList{u"0"_s, u"3"_s, u"7"_s, u"8"_s, u"9"_s, u"D"_s}.contains(docKind);
}

namespace {

// Works by exclusion: a kind missing from the customer list counts as a supplier document, so a
// newly added kind is looked up in fornec unless it is listed here.
bool forSupplier(Kind kind)
{
    static const QList<Kind> customerSide = {Kind::Venda,   Kind::VendaCancelada, Kind::VendaConsignada, Kind::DevolucaoCliente,
                                             Kind::DevolucaoConsignada, Kind::Orcamento, Kind::PrePedido, Kind::SaidaInterno,
                                             Kind::OS,      Kind::Pedido};
    return !customerSide.contains(kind);
}

// The title of the A5 notes by kind: a setting of the shop or a fixed text.
QString a5Title(shell::HubContext& hub, Kind kind)
{
    switch (kind) {
    case Kind::Venda: return shell::cfg::text(hub.settings, shell::cfg::TituloVenda);
    case Kind::VendaCancelada: return u"Venda Cancelada"_s;
    case Kind::VendaConsignada: return u"Venda Consignada"_s;
    case Kind::OS: return shell::cfg::text(hub.settings, shell::cfg::TituloOrdemServico);
    case Kind::Compra: return shell::cfg::text(hub.settings, shell::cfg::TituloCompra);
    case Kind::Frete: return u"Nota de Frete"_s;
    case Kind::Transporte: return u"Nota Transporte"_s;
    case Kind::Orcamento: return shell::cfg::text(hub.settings, shell::cfg::TituloOrcamento);
    case Kind::PrePedido: return u"Pré-Pedido"_s;
    case Kind::EntradaInterno: return shell::cfg::text(hub.settings, shell::cfg::TituloEntInterna);
    case Kind::SaidaInterno: return shell::cfg::text(hub.settings, shell::cfg::TituloSaiInterna);
    case Kind::PedidoFornecedor: return u"Pedido Fornecedor"_s;
    case Kind::Pedido: return shell::cfg::text(hub.settings, shell::cfg::TituloPedido);
    case Kind::DevolucaoCliente: return shell::cfg::text(hub.settings, shell::cfg::TituloDevCliente);
    case Kind::DevolucaoConsignada: return u"Consignação Devolvida"_s;
    case Kind::DevolucaoFornecedor: return shell::cfg::text(hub.settings, shell::cfg::TituloDevFornecedor);
    // A kind without a case of its own gets the title set for the A4 note.
    default: return shell::cfg::text(hub.settings, shell::cfg::TituloNotaA4);
    }
}

// A CPF whose digits read as a number, else the CNPJ.
QString cpfOrCnpj(const db::Query& party)
{
    const QString cpf = txt(party, u"CPF"_s);
    // An empty CPF, or a mask of zeros such as 000.000.000-00, reads as 0 and makes the CGC field
    // print instead.
    return shell::KeepDigits(cpf, 15).toLongLong() != 0 ? cpf : txt(party, u"CGC"_s);
}

} // namespace

// ------------------------------------------------------------- A5 notes

void TEstoqueSaida::NotaA5()
{
    printing::TNotaSimplesA5 note;
    imprimeA5(note, u", Não existem pagamentos associados deseja imprimir mesmo assim ?"_s);
}

void TEstoqueSaida::NotaA5Letter()
{
    // The letter layout goes through the same imprimeA5() as the plain one, passed by reference as
    // its base type, so both are filled in the same way.
    printing::TNotaSimplesA5Letter note;
    imprimeA5(note, u", Não existe Pagamentos Associados Deseja Imprimir mesmo assim ?"_s);
}

void TEstoqueSaida::imprimeA5(printing::TNotaSimplesA5& note, const QString& question)
{
    // The check runs before any data is gathered, so a refusal leaves the datasets and lastNote
    // untouched.
    if (!readyToPrintNote(question))
        return;
    db::Query& v = module->Venda();
    // The position is noted because the document cursor may have moved by the time the preview
    // returns.
    const int at = v.recNo();
    db::Query& lines = module->Detalhe();
    {
        // The wait cursor covers only the gathering of data; the block ends before the preview
        // opens, so the user does not work in it under a busy cursor.
        const ui::WaitCursor wait;
        ColocaDadosA5(note);
        if (lines.isOpen() && !lines.isEmpty())
            lines.first();
    }
    lastNote = note.VendaNotaPreview(this, lines, currency(), shell::cfg::text(hub_.settings, shell::cfg::GlobalPais), ModoImpressao);
    // Lines and ledger rows go back to their first record once the note is done with them.
    for (db::Query* q : {&lines, &module->dataset(u"RecPag"_s)})
        if (q->isOpen() && !q->isEmpty())
            q->first();
    if (v.recNo() != at) {
        // scrolling_ is true just for this move and gets its earlier value back at the end of the
        // block, even if the move throws.
        const QScopedValueRollback<bool> quiet(scrolling_, true);
        v.moveTo(at);
    }
    DbgVenda->setFocus();
}

void TEstoqueSaida::ColocaDadosA5(printing::TNotaSimplesA5& note)
{
    const db::Query& v = module->Venda();
    // The layout without prices is recognised by its exact name, so renaming it in the print
    // choice must be matched here.
    const bool noPrices = printChoice().layout() == u"Nota Simples A5 sem Preço"_s;
    // A negative number of decimals is taken as 0.
    const auto money = [](double value) { return shell::FormatNumberText(value, std::max(0, shell::MoneyDecimals())); };

    // The shop.
    if (!shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa).isEmpty())
        note.Imagem = QImage(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa));
    note.EmpresaVenda = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    note.QrMensagem = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1);
    note.QrDados = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2);
    // The general settings are written first because this call receives pointers to the same
    // fields and may put the data of the document's own company in their place.
    printing::PreencheCabecalhoEmpresa(hub_, v.textOf(u"EMPRESA"_s), &note.EmpresaVenda, &note.QrMensagem, &note.Imagem,
                                       &note.QrDados);
    note.decimals = std::max(0, shell::MoneyDecimals());
    note.Numero = v.textOf(u"NUMERO"_s);
    note.NF = v.textOf(u"NF"_s);
    note.Vendedor = v.textOf(u"VENDEDOR"_s);
    note.QrEmissao = QDate::currentDate().toString(u"dd/MM/yyyy"_s);

    // The party: a supplier, a prospect on a quote, or a customer; one not
    // found prints its name alone.
    const QString name = v.textOf(u"CLIENTE"_s);
    const QString nameField = noPrices ? u"FANTASIA"_s : u"NOME"_s;
    db::Query party(&hub_.ZivaraRede);
    // Shared by the three party tables. A blank name in the chosen field falls back to the name on
    // the document; the tax number is left to the caller, as each table fills it differently.
    const auto take = [&](const db::Query& p) {
        note.Nome = txt(p, nameField).trimmed().isEmpty() ? name : txt(p, nameField);
        note.InscricaoEstadual = txt(p, u"INSCRICAOESTADUAL"_s);
        note.Cep = txt(p, u"CEP"_s);
        note.FoneComercial = txt(p, u"FONECOMERCIAL"_s);
    };
    // Set before any lookup, so a party that is not found still leaves a name on the note.
    note.Nome = name;
    if (forSupplier(kind_)) {
        if (firstRow(hub_, party, u"select * from fornec where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
            take(party);
            note.CpfCnpj = txt(party, u"CGC"_s);
            note.NomePrint(party, true);
        }
    } else {
        if (kind_ == Kind::Pedido && !shell::cfg::isOn(hub_, shell::cfg::networkOption::pedidoimprimeemissao))
            note.EmissaoVisivel = false;
        // A quote tries the prospects first and, when none matches, goes on to the registered
        // customers like the other customer kinds.
        if (kind_ == Kind::Orcamento
            && firstRow(hub_, party, u"select * from clipot where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
            take(party);
            note.CpfCnpj = txt(party, u"CPF"_s) + txt(party, u"CGC"_s);
            note.NomePrint(party, false);
        } else if (firstRow(hub_, party, u"select * from cliente where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
            take(party);
            note.CpfCnpj = cpfOrCnpj(party);
            note.NomePrint(party, false);
        }
    }
    note.DataVenda = v.textOf(u"DATA"_s);

    // The totals: the amount before discount and surcharge, the discount
    // (or the surcharge) when there is one, and what is to pay.
    const double total = num(v, u"TOTAL"_s), discount = num(v, u"DESCONTOTOTAL"_s), surcharge = num(v, u"ACRESCIMOTOTAL"_s);
    // Works back from the final total: 90 to pay with a discount of 10 gives 100, and 105 with a
    // surcharge of 5 also gives 100.
    note.Soma = money(total + discount - surcharge);
    note.Desconto = money(discount);
    note.DescontoVisivel = false;
    // There is one line for both amounts, and the discount has precedence. A surcharge is shown,
    // under its own label, only when there is no discount.
    if (discount > 0) {
        note.DescontoVisivel = true;
    } else if (surcharge > 0) {
        note.Desconto = money(surcharge);
        note.DescontoVisivel = true;
        note.LbOutrosDescontos = u"Acréscimo:"_s;
    }
    note.Liquido = money(total);

    // The payment lines, then the observation; the memo sized for both.
    note.QrMemo.clear();
    int payments = 0;
    // The layout without prices carries no payment lines either, so its memo holds just the
    // observation.
    if (!noPrices) {
        note.QrMemo = paymentLinesA5();
        payments = int(note.QrMemo.size()) + 1;
    }
    // The observation is taken from the memo on the screen, not from the document's record.
    const QString observation = MemoVenda->toPlainText();
    if (!observation.isEmpty() || !note.QrMemo.isEmpty()) {
        const QStringList observed = observation.isEmpty() ? QStringList() : observation.split(u'\n');
        // The memo is sized from both line counts before the observation is added below the
        // payments. With neither payments nor observation it is left as it was.
        note.DimensionaMemo(payments, int(observed.size()));
        note.QrMemo << observed;
    }

    if (noPrices) {
        // The columns to be written in by hand take the place of the prices.
        for (const QString& c : {u"Preco"_s, u"Acrescimo"_s})
            note.coluna(c).visible = false;
        // Clearing the field names unties these two columns from the data, so they stay blank
        // under their new captions.
        note.coluna(u"Pagar"_s).field.clear();
        note.coluna(u"Desconto"_s).field.clear();
        note.TotaisVisiveis = false;
        note.LbData = u"Entrega"_s;
        note.QrVisto = u"Volume"_s;
        note.coluna(u"Pagar"_s).caption = u"Visto"_s;
        note.coluna(u"Desconto"_s).caption = u"Produzido"_s;
        // The column moves to the place freed by the hidden price column, and its width is set in
        // the note's own unit.
        note.coluna(u"Desconto"_s).left = note.coluna(u"Preco"_s).left;
        note.coluna(u"Desconto"_s).width = 70 * printing::TNotaSimplesA5::kUnit;
    }
    note.QrTipoNota = a5Title(hub_, kind_);
}

QStringList TEstoqueSaida::paymentLinesA5()
{
    QStringList out;
    const db::Query& v = module->Venda();
    const QString company = v.textOf(u"EMPRESA"_s), number = v.textOf(u"NUMERO"_s), nf = v.textOf(u"NF"_s).trimmed();
    const QString docKind = v.textOf(u"TIPO"_s);
    const QString symbol = currency();
    const auto amount = [](double value) { return shell::FormatNumberText(value, std::max(0, shell::MoneyDecimals())); };
    // Each row holds its values in the order of the names listed here, so r[2] is DOCUMENTO and
    // r[7] FORMAPAGAMENTO. Changing the list means changing every index below.
    for (const QStringList& r : rowValues(module->dataset(u"RecPag"_s),
                                          {u"EMPRESA"_s, u"TIPO"_s, u"DOCUMENTO"_s, u"DATAVENCIMENTO"_s, u"DATAPAGAMENTO"_s,
                                           u"VALORREAL"_s, u"VALORPREVISTO"_s, u"FORMAPAGAMENTO"_s, u"NUMERODOCUMENTO"_s})) {
        const QString& document = r[2];
        // A row belongs to the document when the company is the same and DOCUMENTO contains its
        // number. The other way in is the NF followed by "-F", as in 123-F, unless the text starts
        // with the sale prefix. Empty numbers are ruled out first because every text contains an
        // empty one.
        const bool ours = r[0] == company
                          && ((!number.isEmpty() && document.contains(number))
                              || (!nf.isEmpty() && document.contains(nf + u"-F"_s) && !document.startsWith(data::kind::Sale)));
        // The rows of the document come together: the first other one ends them.
        if (!ours)
            break;
        // A row of the document with an unsuitable kind is skipped without ending the loop, unlike
        // a row of another document.
        if (!ledgerRowOfKind(docKind, r[1]))
            continue;
        const double real = shell::ParseFloatText(r[5]), expected = shell::ParseFloatText(r[6]);
        // A real amount above zero marks the payment as made; zero or less prints it as still due,
        // without a payment date.
        if (real > 0) {
            // A card is paid at what was expected.
            const double paid = r[7].contains(u"CARTÃO"_s) ? expected : real;
            out << u"Pag Efetivado :"_s + document + u"  Venc:"_s + r[3] + u"  "_s + symbol + u":"_s + amount(expected)
                       + u"  Pago:"_s + r[4] + u"  "_s + symbol + u":"_s + amount(paid) + u"  "_s + r[7] + u"  Num Doc.:"_s + r[8];
        } else {
            out << u"Pag a Vencer  :"_s + document + u"  Venc:"_s + r[3] + u"  "_s + symbol + u":"_s + amount(expected) + u"  "_s
                       + r[7] + u"  Doc.:"_s + r[8];
        }
    }
    return out;
}

// ---------------------------------------------------------- Quote model

void TEstoqueSaida::NotaOrcamentoModelo()
{
    if (!readyToPrintNote())
        return;
    db::Query& v = module->Venda();
    const int at = v.recNo();
    // Declared outside the block because the note that builds the report is destroyed at its end,
    // while the preview still needs the report.
    std::shared_ptr<report::BandedReport> report;
    db::Query& lines = module->Detalhe();
    {
        const ui::WaitCursor wait;
        printing::TOrcamentoA4 note;
        ColocaDadosOrcamentoModelo(note);
        // The lines are laid out after the header data is in place, and the report is taken only
        // once both are done.
        note.Monta(lines, currency(), shell::cfg::text(hub_.settings, shell::cfg::GlobalPais));
        report = note.OrcamentoA4();
    }
    lastNote = report;
    printing::PreVisualizaNovo(this, report, ModoImpressao);
    for (db::Query* q : {&lines, &module->dataset(u"RecPag"_s)})
        if (q->isOpen() && !q->isEmpty())
            q->first();
    if (v.recNo() != at) {
        const QScopedValueRollback<bool> quiet(scrolling_, true);
        v.moveTo(at);
    }
    DbgVenda->setFocus();
}

void TEstoqueSaida::ColocaDadosOrcamentoModelo(printing::TOrcamentoA4& note)
{
    const db::Query& v = module->Venda();
    const auto money = [](double value) { return shell::FormatNumberText(value, std::max(0, shell::MoneyDecimals())); };
    note.QrApelido = printChoice().attention();
    if (!shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa).isEmpty())
        note.Imagem = QImage(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa));
    note.EmpresaVenda = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    note.QrMensagem = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1);
    note.QrDados = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2);
    note.decimals = std::max(0, shell::MoneyDecimals());
    note.QrEmissao = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    note.Numero = v.textOf(u"NUMERO"_s);

    // What the lines sum, less the rows of kind "R".
    double items = 0;
    // The sum comes from the lines themselves: 50 and 30 with an "R" row of 20 give 80.
    for (const QStringList& r : rowValues(module->Detalhe(), {u"TIPO"_s, u"TOTAL"_s}))
        if (r[0] != u"R"_s)
            items += shell::ParseFloatText(r[1]);

    // The party: a prospect, else the registered customer.
    const QString name = v.textOf(u"CLIENTE"_s);
    note.Fantasia = name;
    db::Query party(&hub_.ZivaraRede);
    const auto take = [&](const db::Query& p) {
        note.Fantasia = txt(p, u"FANTASIA"_s);
        note.FoneCom = txt(p, u"FONECOMERCIAL"_s);
        note.FoneRes = txt(p, u"FONERESIDENCIAL"_s);
        note.Endereco = txt(p, u"ENDERECO"_s);
        note.Bairro = txt(p, u"BAIRRO"_s);
    };
    // Prospects are tried first whatever the document's kind, whereas the A5 note does so only for
    // a quote.
    if (firstRow(hub_, party, u"select * from clipot where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
        take(party);
        note.CpfCnpj = txt(party, u"CGC"_s) + txt(party, u"CPF"_s);
    } else if (firstRow(hub_, party, u"select * from cliente where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
        take(party);
        note.CpfCnpj = cpfOrCnpj(party);
    } else {
        // The message does not stop the printing; the note goes on with the name from the document
        // and no contact data.
        say(nick() + u", Cliente não Cadastrado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }

    note.Soma = money(items);
    // Only a discount is considered here; this model has no line for a surcharge.
    note.DescontoVisivel = num(v, u"DESCONTOTOTAL"_s) > 0;
    note.Desconto = money(num(v, u"DESCONTOTOTAL"_s));
    note.Liquido = money(num(v, u"TOTAL"_s));
    note.QrTipoNota = shell::cfg::text(hub_.settings, shell::cfg::TituloNotaA4);
    // Unlike the A5 note, this one reads the observation from the document's record.
    const QString observation = v.textOf(u"OBSERVACAO"_s);
    if (!observation.trimmed().isEmpty())
        note.QRMemo1 << observation.split(u'\n');
    note.QrVendedor = v.textOf(u"VENDEDOR"_s);
    // Prices are removed last, after all the amounts have been filled in.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::movimentoimprimaorcamentosempreco))
        note.SemPreco();
}

// ------------------------------------------------------------- DAV note

void TEstoqueSaida::NotaDav()
{
    const db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    printing::TNotaSimplesDav dav;
    // The note gets just the company and number and loads the rest itself, so the screen's line
    // cursor needs no restoring here.
    dav.Abre(hub_, v.textOf(u"EMPRESA"_s), v.textOf(u"NUMERO"_s));
    dav.Monta(currency());
    lastNote = dav.PrNotaSimplesDav();
    printing::PreVisualizaNovo(this, lastNote, ModoImpressao);
}

// ------------------------------------------------- A4 note with its unit

void TEstoqueSaida::NotaA4UnidadeRelacionada()
{
    const db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    const int decimals = std::max(0, shell::MoneyDecimals());
    const auto money = [&](double value) { return shell::FormatNumberText(value, decimals); };
    const QString symbol = currency();
    printing::TCaixaSimplesA4 note;
    note.decimals = decimals;
    // If the document cannot be opened, the print ends here and lastNote keeps the earlier report.
    if (!note.AbreDocumento(hub_, v.textOf(u"EMPRESA"_s), v.textOf(u"NUMERO"_s), OrdemDetalhe))
        ui::quietAbort();
    db::Query customer(&hub_.ZivaraRede);
    // The lookup goes to the customer table for every kind; without a match the tax number is
    // simply not set.
    if (firstRow(hub_, customer, u"select * from cliente where fantasia="_s + db::quote(v.textOf(u"CLIENTE"_s)) + u" limit 1"_s))
        note.CpfCnpj = cpfOrCnpj(customer);
    if (!shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa).isEmpty())
        note.Imagem = QImage(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa));
    note.QrMensagem = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1);
    note.QrDados = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2);
    note.EmpresaVenda = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    note.QrTipoNota = shell::cfg::text(hub_.settings, shell::cfg::TituloNotaA4);
    note.DataVenda = v.textOf(u"DATA"_s);

    // Every ledger row of the document, then the observation.
    for (const QStringList& r : rowValues(module->dataset(u"RecPag"_s),
                                          {u"DOCUMENTO"_s, u"DATAVENCIMENTO"_s, u"DATAPAGAMENTO"_s, u"VALORREAL"_s,
                                           u"VALORPREVISTO"_s, u"FORMAPAGAMENTO"_s, u"NUMERODOCUMENTO"_s})) {
        // Both the expected and the paid amount pass through the fee of the row's payment form, so
        // the figures can differ from those stored in the ledger.
        const auto fee = [&](const QString& value) {
            return money(hub_.prices().AddAdministrationFee(r[5], u"rede"_s, shell::ParseFloatText(value)));
        };
        QString line = u"Pag Doc:"_s + r[0] + u"  Venc:"_s + r[1] + u"  "_s + symbol + u":"_s + fee(r[4]) + u"  "_s + r[5]
                       + u"  Doc.:"_s + r[6];
        // The payment date and amount are added only when something was really paid.
        if (shell::ParseFloatText(r[3]) > 0)
            line += u"  Pago:"_s + r[2] + u"  "_s + symbol + u":"_s + fee(r[3]);
        note.QrMemo1 << line;
    }
    if (!note.observacao.trimmed().isEmpty())
        note.QrMemo1 << note.observacao.split(u'\n');

    // The total already has the discount taken off, so it is added back: 90 with a discount of 10
    // gives 100.
    note.Soma = money(note.total + note.descontoTotal);
    note.DescontoVisivel = note.descontoTotal > 0;
    note.Desconto = money(note.descontoTotal);
    note.Liquido = money(note.total);
    // The seller's name falls back to the one on the document when the note has found no fuller
    // one.
    if (note.QrNomeVendedor.isEmpty())
        note.QrNomeVendedor = note.vendedor;
    const QString country = shell::cfg::text(hub_.settings, shell::cfg::GlobalPais);
    // The dollar amount is worked out only when the country setting is ANGOLA, at the document's
    // date; elsewhere the text stays empty. It relies on DataVenda having been set above.
    const QString dollars = country == u"ANGOLA"_s
                                ? money(hub_.prices().ConvertToDollars(note.total, shell::ParseDateText(note.DataVenda)))
                                : QString();
    note.PrCaixaSimplesA4BeforePrint(symbol, country, dollars);
    // The report is stored before the preview and the abort, since nothing after them would run.
    lastNote = note.PrCaixaSimplesA4();
    // Always the preview, whichever button asked; nothing more of the print runs.
    printing::PreVisualizaNovo(this, lastNote, u"V"_s);
    ui::quietAbort();
}

} // namespace stock::internal

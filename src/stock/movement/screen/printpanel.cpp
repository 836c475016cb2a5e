// The document screen's print panel: the layouts of the kind, the
// attention name, and the simple A4 note filled for the current document.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "printing/api/notasimplesa4.h"
#include "printing/api/notasimplesa5.h"
#include "printing/api/preview.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// Whether a note of the kind is for its supplier (the others are for a
// customer).
bool notedForSupplier(Kind kind)
{
    static const QList<Kind> customerSide = {Kind::Venda,   Kind::Expedicao,      Kind::VendaCancelada, Kind::VendaConsignada,
                                             Kind::DevolucaoCliente, Kind::DevolucaoConsignada, Kind::Orcamento, Kind::PrePedido,
                                             Kind::SaidaInterno, Kind::OS,          Kind::Pedido};
    return !customerSide.contains(kind);
}

// The layouts the A4 note prints.
const QStringList& a4Layouts()
{
    static const QStringList names = {
        u"Nota Simples A4"_s, u"Nota Simples A4 sem Preços"_s, u"Nota Simples A4 sem Código de Fábrica"_s,
        u"Nota Simples A4 com Localização"_s, u"Nota Simples Carta"_s, u"Nota Simples A4 sem Preço nos Itens"_s,
        u"Nota Simples Formulário Customizado"_s, u"Nota Simples A4 Preço de Custo"_s, u"Nota Simples A4 Restante da Venda"_s,
        u"Nota Simples sem Preço Formulário Customizado"_s, u"Carta / A4 com Dolar"_s, u"Nota Expedição"_s, u"Nota Custódia"_s};
    return names;
}

// The variants that print a scratch copy of the items.
const QStringList& scratchLayouts()
{
    static const QStringList names = {u"Nota Expedição"_s, u"Nota Simples A4 com Localização"_s, u"Nota Simples A4 sem Preço nos Itens"_s,
                                      u"Nota Simples A4"_s, u"Nota Simples A4 Restante da Venda"_s, u"Carta / A4 com Dolar"_s,
                                      u"Nota Simples A4 Preço de Custo"_s, u"Nota Custódia"_s};
    return names;
}

} // namespace

// The program's printer choice: the chosen printer is the one "Print" prints on.
void TEstoqueSaida::choosePrinter() { hub_.printers().ShowPrinterChoice(); }

void TEstoqueSaida::PreviewGeralClick()
{
    db::Query& v = module->Venda();
    db::Query& d = module->Detalhe();
    db::Query* current = module->state.TabelaAtiva;
    if (current == &d) {
        if (editing(d)) {
            if (txt(d, u"CODIGO"_s).trimmed().isEmpty() && txt(d, u"DESCRICAO"_s).trimmed().isEmpty())
                d.cancel();
            else
                d.post();
            itemModel->reload();
        }
    } else if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    QString att;
    const QString party = v.isOpen() && !v.isEmpty() ? v.textOf(u"CLIENTE"_s) : QString();
    static const QList<Kind> supplierSide = {Kind::Compra, Kind::PedidoFornecedor, Kind::Frete, Kind::EntradaInterno,
                                             Kind::DevolucaoFornecedor};
    if (!party.isEmpty()) {
        if (supplierSide.contains(kind_)) {
            att = firstValue(hub_, u"select contato from fornec where fantasia="_s + db::quote(party) + u" limit 1"_s);
        } else {
            att = firstValue(hub_, u"select apelido from cliente where fantasia="_s + db::quote(party) + u" limit 1"_s);
            db::Query known(&hub_.ZivaraRede);
            if (!firstRow(hub_, known, u"select recno from cliente where fantasia="_s + db::quote(party) + u" limit 1"_s))
                att = firstValue(hub_, u"select apelido from clipot where fantasia="_s + db::quote(party) + u" limit 1"_s);
        }
    }
    printChoice().open(att);
}

void TEstoqueSaida::SaidaImprimirClick()
{
    printChoice().hide();
    DbgVenda->setFocus();
}

void TEstoqueSaida::SigaImprimirClick(bool toPrinter)
{
    db::Query& v = module->Venda();
    // The e-mail of this document's preview offers its customer and salesperson; no later report does.
    const printing::PreviewRecipients recipients(hub_, v.textOf(u"CLIENTE"_s), v.textOf(u"VENDEDOR"_s));
    ModoImpressao = toPrinter ? u"P"_s : u"V"_s;
    const QString layout = printChoice().layout();
    // The layouts printed by routines of their own.
    const std::pair<const char16_t*, void (TEstoqueSaida::*)()> ownRoutines[] = {
        {u"Nota Simples A5", &TEstoqueSaida::NotaA5},
        {u"Nota Simples A5 sem Preço", &TEstoqueSaida::NotaA5},
        {u"Nota Simples A5 Letter", &TEstoqueSaida::NotaA5Letter},
        {u"Modelo Novo", &TEstoqueSaida::NotaOrcamentoModelo},
        {u"Modelo único PAF", &TEstoqueSaida::NotaDav},
        {u"Nota Simples A4 com Unidade Relacionada", &TEstoqueSaida::NotaA4UnidadeRelacionada},
        {u"Carta Rápida Comprimida", &TEstoqueSaida::CartaRapidaComprimida},
        {u"Bobina 12 cm", &TEstoqueSaida::Bobina12},
        {u"Bobina 10 cm", &TEstoqueSaida::Bobina10},
        {u"Carta Rapido", &TEstoqueSaida::CartaRapido},
        {u"Boleto Bancário", &TEstoqueSaida::BtBoletoClick},
        {u"Nota Fiscal de Produtos e Serviços", &TEstoqueSaida::NotaFiscalClick},
        {u"Nota Fiscal de Serviços", &TEstoqueSaida::NotaFiscalClick},
        {u"Nota Fiscal Serviço Fatura", &TEstoqueSaida::NotaFiscalClick},
        {u"Carta de Correção de Nota Fiscal ( Errata )", &TEstoqueSaida::ErrataClick},
        {u"Etiqueta", &TEstoqueSaida::MontaEtiqueta},
        {u"Recibo", &TEstoqueSaida::ReciboSigaClick},
        {u"Fatura Completa", &TEstoqueSaida::FaturaCompleta},
        {u"Fatura Pré Impressa", &TEstoqueSaida::BtFaturaClick},
    };
    for (const auto& [name, run] : ownRoutines) {
        if (layout == QString::fromUtf16(name)) {
            (this->*run)();
            return;
        }
    }
    if (!a4Layouts().contains(layout))
        return;
    if (layout == u"Nota Expedição"_s || layout == u"Nota Custódia"_s) {
        const std::vector<double> s = lineSums(hub_, TabelaDetalhe, v.textOf(u"NUMERO"_s), v.textOf(u"EMPRESA"_s),
                                                {u"qtde"_s, u"lucropresumido"_s});
        if (layout == u"Nota Expedição"_s && s.at(1) == 0)
            refuse(nick() + u", não existem itens Entregues, impossível Imprimir nota de Expedição !!!"_s, u"Atenção"_s, ui::clRed,
                   u"ERRO"_s);
        if (layout == u"Nota Custódia"_s && std::llround(s.at(1) * 10000) == std::llround(s.at(0) * 10000))
            refuse(nick() + u", Todos os Itens já Foram Entregues não é possível imprimir nota de Custódia !!!"_s, u"Atenção"_s,
                   ui::clRed, u"ERRO"_s);
    }
    NotaA4();
}

bool TEstoqueSaida::readyToPrintNote(const QString& question)
{
    const db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return false;
    const db::Query& ledger = module->dataset(u"RecPag"_s);
    if ((!ledger.isOpen() || ledger.isEmpty()) && (kind_ == Kind::Venda || kind_ == Kind::Pedido)
        && !ask(nick() + question, u"Responda-me"_s, ui::clYellow))
        ui::quietAbort();
    return true;
}

void TEstoqueSaida::NotaA4()
{
    if (!readyToPrintNote())
        return;
    db::Query& v = module->Venda();
    const int at = v.recNo();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::shared_ptr<report::BandedReport> report;
    {
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        printing::TNotaSimplesA4 note;
        ColocaDadosA4(note);
        report = note.PrNotaSimplesA4();
    }
    lastNote = report;
    printing::PreVisualizaNovo(this, report, ModoImpressao);
    for (const char* name : {"RecPag"}) {
        db::Query& q = module->dataset(QString::fromLatin1(name));
        if (q.isOpen() && !q.isEmpty())
            q.first();
    }
    if (v.recNo() != at) {
        const QScopedValueRollback<bool> quiet(scrolling_, true);
        v.moveTo(at);
    }
    DbgVenda->setFocus();
}

void TEstoqueSaida::ColocaDadosA4(printing::TNotaSimplesA4& note)
{
    using Col = printing::TNotaSimplesA4::Coluna;
    const QString layout = printChoice().layout();
    const QString currency = this->currency();
    const db::Query& v = module->Venda();
    const QString company = v.textOf(u"EMPRESA"_s);
    const bool supplier = notedForSupplier(kind_);
    const bool quoteLike = kind_ == Kind::Orcamento || kind_ == Kind::PrePedido;
    const bool dispatch = layout == u"Nota Expedição"_s || layout == u"Nota Custódia"_s;
    const bool remaining = layout == u"Nota Simples A4 Restante da Venda"_s;
    const bool dollar = layout == u"Carta / A4 com Dolar"_s;
    const bool costs = layout == u"Nota Simples A4 Preço de Custo"_s;
    const auto hide = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* n : names)
            note.coluna(QString::fromUtf16(n)).visible = false;
    };
    const auto takePlace = [&](const QString& from, const QString& of) {
        Col& c = note.coluna(from);
        c.left = note.coluna(of).left;
        c.width = note.coluna(of).width;
    };

    // The variant's columns.
    if (layout == u"Nota Simples A4 sem Preços"_s) {
        hide({u"Preco", u"Pagar", u"Desconto", u"Acrescimo"});
        note.LbTotalNota.visible = note.LbOutrosDescontos.visible = note.LbTotalPagar.visible = false;
        takePlace(u"Qtde"_s, u"Pagar"_s);
        takePlace(u"Unidade"_s, u"Acrescimo"_s);
        note.coluna(u"Descricao"_s).width = 428;
    } else if (layout == u"Nota Simples A4 sem Código de Fábrica"_s) {
        hide({u"CodigoFornecedor"});
        Col& d = note.coluna(u"Descricao"_s);
        d.left = 113;
        d.width += 80;
    } else if (layout == u"Nota Simples sem Preço Formulário Customizado"_s) {
        hide({u"Preco", u"Desconto", u"Acrescimo"});
        note.LbTotalNota.visible = note.LbOutrosDescontos.visible = note.LbTotalPagar.visible = false;
        note.coluna(u"IPI"_s).width = 174;
        note.coluna(u"IPI"_s).caption = u"Produzido"_s;
        note.coluna(u"Pagar"_s).caption = u"Visto"_s;
        note.coluna(u"Pagar"_s).field.clear();
    } else if (dispatch) {
        hide({u"Acrescimo", u"IPI", u"Preco", u"Desconto", u"Pagar"});
        note.LbTotalNota.visible = note.LbOutrosDescontos.visible = note.LbTotalPagar.visible = false;
        takePlace(u"Qtde"_s, u"Pagar"_s);
        takePlace(u"Unidade"_s, u"Acrescimo"_s);
        note.coluna(u"Descricao"_s).width = 428;
        note.coluna(u"Descricao"_s).field = u"DESCRICAO"_s;
    } else if (costs && supplier) {
        note.coluna(u"Descricao"_s).width = 255;
        hide({u"Unidade", u"IPI"});
    } else if (dollar) {
        note.coluna(u"Acrescimo"_s).caption = u"US$"_s;
    }

    // The heading.
    note.QrApelido = printChoice().attention();
    note.DataVenda = v.textOf(u"DATA"_s);
    note.QrNumero = v.textOf(u"NUMERO"_s);
    if (!shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa).isEmpty())
        note.Imagem = QImage(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa));
    note.EmpresaVenda = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    note.QrMensagem = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1);
    note.QrDados = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2);
    note.decimals = std::max(0, shell::MoneyDecimals());
    const bool scratch = scratchLayouts().contains(layout) && !quoteLike;
    printing::PreencheCabecalhoEmpresa(hub_, company, &note.EmpresaVenda, &note.QrMensagem, &note.Imagem, &note.QrDados);
    if (!quoteLike) {
        note.coluna(u"Codigo"_s).width = 104;
        note.coluna(u"Codigo"_s).left = 4;
    } else {
        Col& a = note.coluna(u"Acrescimo"_s);
        a.field = u"LOTE"_s;
        a.caption = u"Prazo"_s;
        a.format = report::Format::Text;
        note.coluna(u"Item"_s).visible = true;
    }
    double rate = 1;
    if (dollar) {
        // No rate for the day, or a rate of 0: the price itself.
        if (const double r = dollarRate(); r > 0)
            rate = r;
    }

    // The items: the totals of what is not raw material; the scratch copy
    // of what prints.
    double total = 0, ipi = 0, weight = 0, count = 0, returnedTotal = 0;
    QStringList inserts;
    db::Query& lines = module->Detalhe();
    const std::vector<QStringList> rows = rowValues(
        lines, {u"RECNO"_s, u"TIPO"_s, u"CODIGO"_s, u"EMPRESA"_s, u"QTDE"_s, u"TOTAL"_s, u"VLIPI"_s, u"LUCROPRESUMIDO"_s,
                u"DESCRICAO"_s, u"PRECOVENDA"_s, u"CODIGOFORNECEDOR"_s, u"DETALHADA"_s, u"UNIDADE"_s, u"IPI"_s, u"DESCONTO"_s,
                u"LOTE"_s, u"ACRESCIMO"_s, u"NUMERO"_s});
    const auto number = [](const QString& text) { return shell::ParseFloatText(text); };
    for (const QStringList& r : rows) {
        const QString tipo = r[1], code = r[2];
        if (tipo == u"R"_s)
            continue;
        const double qtde = number(r[4]), delivered = number(r[7]);
        db::Query product(&hub_.ZivaraRede);
        const bool found = locateProduct(hub_, product, u"Codigo"_s, code, company);
        if (found && num(product, u"PESO"_s) > 0)
            weight += qtde * num(product, u"PESO"_s);
        const bool raw = found && txt(product, u"TIPOPRODUTO"_s) == u"Matéria Prima"_s;
        if (!raw) {
            total += number(r[5]);
            ipi += number(r[6]);
            if (!dispatch && !remaining)
                count += qtde;
        }
        if (!scratch)
            continue;
        if ((layout == u"Nota Expedição"_s && delivered == 0) || (layout == u"Nota Custódia"_s && !(qtde > delivered)))
            continue;
        db::Query own(&hub_.ZivaraRede);
        if (!locateProduct(hub_, own, u"Codigo"_s, code, r[3].isEmpty() ? company : r[3]))
            continue;
        if (txt(own, u"TIPOPRODUTO"_s) == u"Matéria Prima"_s && kind_ != Kind::DevolucaoCliente)
            continue;
        QString detail = r[11];
        if (tipo == u"X"_s && !detail.contains(u"[Troca]"_s))
            detail += u" [ Troca ]"_s;
        else if (layout == u"Nota Simples A4 com Localização"_s)
            detail += u" [ Local "_s + txt(own, u"LOCALIZACAO"_s) + u" ]"_s;
        else if (shell::cfg::isOn(hub_, shell::cfg::networkOption::movimentoimprimaloteproduto) && !r[15].trimmed().isEmpty())
            detail += u" Lote "_s + r[15];
        double printed = qtde;
        double lineTotal = number(r[5]);
        if (kind_ == Kind::Expedicao) {
            printed = layout == u"Nota Expedição"_s ? delivered : qtde - delivered;
            count += printed;
        } else if (remaining) {
            const QString returned = firstValue(hub_, u"select sum(qtde) from vendadet where classificacaofiscal="_s + db::quote(r[0]));
            printed = qtde - number(returned);
            lineTotal = printed * number(r[9]);
            returnedTotal += number(returned) * number(r[9]);
            count += printed;
        }
        QString price = db::sqlNumber(number(r[9])), discount = db::sqlNumber(number(r[14]));
        QString surcharge = db::sqlNumber(dollar ? number(r[9]) / rate : number(r[16]));
        QString rowTotal = db::sqlNumber(lineTotal);
        if (costs && found) {
            // Old cost, new cost, old price, new price.
            price = db::sqlNumber(num(product, u"PRECOCUSTOANTIGO"_s));
            discount = db::sqlNumber(num(product, u"PRECOCUSTO"_s));
            surcharge = db::sqlNumber(num(product, u"PRECOVENDAANTIGO"_s));
            rowTotal = db::sqlNumber(num(product, u"PRECOVENDA"_s));
        }
        inserts << u"("_s
                       + QStringList{db::quote(r[17]), db::quote(code), db::quote(r[8]), price, db::quote(r[10]), db::quote(detail),
                                     db::quote(r[12]), db::sqlNumber(printed), db::sqlNumber(number(r[13])), discount,
                                     db::quote(r[15]), surcharge, rowTotal}
                             .join(u',')
                       + u')';
    }
    db::Query& copy = module->dataset(u"ImpTmp"_s);
    if (scratch) {
        hub_.sql().ClearWorkTable(u"vendadet"_s, u"Tmp"_s);
        hub_.sql().ClearWorkTable(u"detalhe"_s, u"Tmp"_s);
        if (!inserts.isEmpty())
            hub_.sql().ExecTmpSql(u"insert into vendadet (numero,codigo,descricao,precovenda,codigofornecedor,detalhada,unidade,qtde,"
                                  "ipi,desconto,lote,acrescimo,total) values "_s
                                  + inserts.join(u','));
        if (remaining)
            hub_.sql().ExecTmpSql(u"delete from vendadet where qtde=0 or qtde is null"_s);
        hub_.sql().OpenQueryRetrying(copy, hub_.Tmp, u"select * from vendadet order by recno"_s, true);
    }
    if (remaining)
        note.LbTotalNota.caption = u"Total Devolução:"_s;
    if (kind_ != Kind::Expedicao)
        note.Ipi = money(ipi);
    const QString country = shell::cfg::text(hub_.settings, shell::cfg::GlobalPais);
    const double dollars = country == u"ANGOLA"_s ? hub_.prices().ConvertToDollars(num(v, u"TOTAL"_s), v.fieldByName(u"DATA"_s).asDate()) : 0;
    note.Monta(scratch ? copy : lines, currency, ipi, country, dollars);
    if (ipi == 0 && note.coluna(u"Pagar"_s).caption != u"Visto"_s) {
        note.coluna(u"IPI"_s).visible = false;
        note.coluna(u"Qtde"_s).width = 51;
        note.coluna(u"Preco"_s).width = 70;
        note.coluna(u"Preco"_s).left = 512;
    }
    if (weight > 0) {
        note.LbPeso.visible = true;
        note.QrPEso = shell::FormatGeneral(weight);
    }

    // The party.
    QString reference;
    db::Query party(&hub_.ZivaraRede);
    const QString name = v.textOf(u"CLIENTE"_s);
    const auto fill = [&](const db::Query& p) {
        note.Nome = txt(p, u"NOME"_s);
        note.Fantasia = txt(p, u"FANTASIA"_s);
        note.QrInscricaoEstadual = txt(p, u"INSCRICAOESTADUAL"_s);
        note.FoneCom = txt(p, u"FONECOMERCIAL"_s);
        note.FoneRes = txt(p, u"FONERESIDENCIAL"_s);
        note.Fax = txt(p, u"FAX"_s);
        note.Cidade = txt(p, u"CIDADE"_s);
        note.Bairro = txt(p, u"BAIRRO"_s);
        note.Estado = txt(p, u"ESTADO"_s);
        note.Cep = txt(p, u"CEP"_s);
    };
    if (supplier) {
        note.QrVisto = false;
        if (firstRow(hub_, party, u"select * from fornec where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
            fill(party);
            note.Endereco = txt(party, u"ENDERECO"_s);
            note.CpfCnpj = txt(party, u"CGC"_s);
        }
        if (costs) {
            note.coluna(u"Preco"_s).caption = currency + u" Custo"_s;
            note.coluna(u"Desconto"_s).caption = u"Novo"_s;
            note.coluna(u"Acrescimo"_s).caption = u"Venda"_s;
            note.coluna(u"Pagar"_s).caption = u"Novo"_s;
        }
    } else if (kind_ == Kind::Orcamento
               && firstRow(hub_, party, u"select * from clipot where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
        fill(party);
        note.Endereco = txt(party, u"ENDERECO"_s);
        note.CpfCnpj = txt(party, u"CGC"_s) + txt(party, u"CPF"_s);
    } else if (firstRow(hub_, party, u"select * from cliente where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
        fill(party);
        const QString cpf = txt(party, u"CPF"_s);
        note.CpfCnpj = shell::KeepDigits(cpf, 15).toLongLong() != 0 ? cpf : txt(party, u"CGC"_s);
        reference = txt(party, u"REFERENCIA"_s);
        note.Endereco = (txt(party, u"logradouro"_s) + u' ' + txt(party, u"ENDERECO"_s) + u' ' + txt(party, u"numero"_s)).trimmed();
    } else {
        note.Nome = name;
    }
    note.QrTipoNota = shell::cfg::text(hub_.settings, shell::cfg::TituloNotaA4);

    // The footer.
    if (kind_ == Kind::Expedicao) {
        note.QrMemo1 = layout == u"Nota Expedição"_s
                           ? QStringList{u"Confirmo Recebimento de Todas as Mercadorias acima citadas."_s}
                           : QStringList{u"As Mercadorias Relacionadas nesta nota de Custódia devem ser Retiradas no prazo máximo de 5 dias. "_s,
                                         u"Atenção: O extravio desta Nota de Custódia impossibilitará a Retirada dos Materiais acima."_s};
    } else {
        // The remaining-sale note totals what came back, under "Total Devolução:".
        note.Soma = money(remaining ? returnedTotal : total);
        note.LbOutrosDescontos.visible = false;
        if (num(v, u"DESCONTOTOTAL"_s) > 0) {
            note.Desconto = money(num(v, u"DESCONTOTOTAL"_s));
            note.LbOutrosDescontos.visible = true;
        } else if (num(v, u"ACRESCIMOTOTAL"_s) > 0) {
            note.Desconto = money(num(v, u"ACRESCIMOTOTAL"_s));
            note.LbOutrosDescontos.visible = true;
            note.LbOutrosDescontos.caption = u"Acréscimo:"_s;
        }
        note.Liquido = money(num(v, u"TOTAL"_s));
        note.QrMemo1 = paymentLines();
        if (!MemoVenda->toPlainText().trimmed().isEmpty())
            note.QrMemo1 << MemoVenda->toPlainText().split(u'\n');
        if (shell::cfg::isOn(hub_, shell::cfg::networkOption::referenciarodape) && !reference.isEmpty())
            note.QrMemo1 << u"Ponto Referência:"_s + reference;
    }
    note.QtdeItens = shell::FormatGeneral(count);
    if (kind_ == Kind::Orcamento && layout == u"Nota Simples A4 sem Preço nos Itens"_s) {
        hide({u"IPI", u"Preco", u"Desconto", u"Acrescimo", u"Pagar"});
        takePlace(u"Unidade"_s, u"Acrescimo"_s);
        takePlace(u"Qtde"_s, u"Pagar"_s);
        note.coluna(u"Descricao"_s).width *= 2;
    }
}

QStringList TEstoqueSaida::paymentLines()
{
    QStringList out;
    const db::Query& v = module->Venda();
    const QString docKind = v.textOf(u"TIPO"_s);
    const QString currency = this->currency();
    const auto amount = [&](double value) { return shell::FormatNumberText(value, std::max(0, shell::MoneyDecimals())); };
    for (const QStringList& r : rowValues(module->dataset(u"RecPag"_s),
                                          {u"TIPO"_s, u"NF"_s, u"DOCUMENTO"_s, u"DATAVENCIMENTO"_s, u"DATAPAGAMENTO"_s, u"VALORREAL"_s,
                                           u"VALORPREVISTO"_s, u"FORMAPAGAMENTO"_s, u"NUMERODOCUMENTO"_s})) {
        if (!ledgerRowOfKind(docKind, r[0]))
            continue;
        QString document = r[2];
        if (!r[1].trimmed().isEmpty()) {
            const qsizetype f = r[2].indexOf(u"-F"_s);
            document = r[1] + (f >= 0 ? r[2].mid(f, 4) : r[2].left(4));
        }
        const double real = shell::ParseFloatText(r[5]);
        QString line;
        if (real > 0) {
            const QString paid = amount(hub_.prices().AddAdministrationFee(r[7], u"rede"_s, real));
            line = u"Pag Efetivado :"_s + document + u"  Venc:"_s + r[3] + u"  "_s + currency + u":"_s + paid + u"  Pago:"_s + r[4]
                   + u"  "_s + currency + u":"_s + paid + u"  "_s + r[7] + u"  Num Doc.:"_s + r[8];
        } else {
            line = u"Pag a Vencer  :"_s + document + u"  Venc:"_s + r[3] + u"  "_s + currency + u":"_s
                   + amount(hub_.prices().AddAdministrationFee(r[7], u"rede"_s, shell::ParseFloatText(r[6]))) + u"  "_s + r[7] + u"  Doc.:"_s
                   + r[8];
        }
        if (!line.trimmed().isEmpty())
            out << line;
    }
    return out;
}

} // namespace stock::internal

// The posting of a till sale: laid out from the counter, kept in the
// pending mark, written in one transaction.
#include "pos/posting/lancamento.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/record.h"
#include "data/recordtext.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/forecourt.h"
#include "pos/api/countercontext.h"
#include "pos/api/cashrows.h"
#include "pos/api/salelines.h"
#include "pos/common/counterstate.h"
#include "pos/capture/capturar.h"
#include "pos/posting/finalizar.h"
#include "pos/posting/documentoexistente.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "fiscal/fiscal_api.h"
#include "stock/api/stockrules.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QSet>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

QString noQuotes(QString text) { return text.remove(u'"'); }

QString workingMoment(const shell::HubContext& hub)
{
    const QString stamp = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay).trimmed();
    const QDateTime moment = stamp.isEmpty() ? QDateTime(serverDate(hub), QTime::currentTime())
                                             : shell::TextToDateTimeOrZero(stamp);
    return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

using data::insertSql;
using data::sqlValue;

QString orderColumnForSetting(const QString& setting)
{
    const QString o = setting.trimmed().toUpper();
    if (o == u"CÓDIGO INTERNO"_s || o == u"CODIGO"_s)
        return u"codigo"_s;
    if (o == u"DESCRIÇÃO"_s || o == u"DESCRICAO"_s)
        return u"descricao"_s;
    if (o == u"CÓDIGO DE FÁBRICA"_s || o == u"CODIGOFORNECEDOR"_s)
        return u"codigofornecedor"_s;
    return u"recno"_s;
}

// The cash-book block as the mark keeps it: its payments and forms in
// arrays of their slots.
const data::JsonField<CashBookPosting> cashFields[] = {
    {"kind", &CashBookPosting::kind},
    {"total", &CashBookPosting::total},
    {"pagamentos", data::JsonField<CashBookPosting>::Custom{
                       [](const CashBookPosting& c) {
                           QJsonArray a;
                           for (double p : c.pagamentos)
                               a << p;
                           return QJsonValue(a);
                       },
                       [](CashBookPosting& c, const QJsonValue& v) {
                           for (int i = 0; i < 4; ++i)
                               c.pagamentos[size_t(i)] = v.toArray().at(i).toDouble();
                       }}},
    {"formas", data::JsonField<CashBookPosting>::Custom{
                   [](const CashBookPosting& c) {
                       QJsonArray a;
                       for (const QString& f : c.formas)
                           a << f;
                       return QJsonValue(a);
                   },
                   [](CashBookPosting& c, const QJsonValue& v) {
                       for (int i = 0; i < 3; ++i)
                           c.formas[size_t(i)] = v.toArray().at(i).toString();
                   }}},
    {"desconto", &CashBookPosting::desconto},
    {"totalDevolucao", &CashBookPosting::totalDevolucao},
    {"valeTroca", &CashBookPosting::valeTroca},
    {"troco", &CashBookPosting::troco},
    {"saleNumber", &CashBookPosting::saleNumber},
    {"customer", &CashBookPosting::customer},
    {"seller", &CashBookPosting::seller},
    {"tillNumber", &CashBookPosting::tillNumber},
};

template <CashBookPosting SalePosting::*block>
data::JsonField<SalePosting>::Custom cashBlock()
{
    return {[](const SalePosting& s) { return QJsonValue(data::toJson(s.*block, std::span(cashFields))); },
            [](SalePosting& s, const QJsonValue& v) { data::fromJson(v.toObject(), s.*block, std::span(cashFields)); },
            [](QByteArray& out, const SalePosting& s) { data::appendJsonText(out, s.*block, std::span(cashFields)); }};
}

// The sale as its pending mark keeps it (what was read of the counter
// stays out).
// The document record's members the sale shares, under the sale's keys.
template <class M>
M SalePosting::*shared(M data::DocumentRecord::*member)
{
    return static_cast<M SalePosting::*>(member);
}

const data::JsonField<SalePosting> saleFields[] = {
    {"numero", shared(&data::DocumentRecord::numero)},
    {"empresa", shared(&data::DocumentRecord::empresa)},
    {"cupom", &SalePosting::cupom},
    {"operador", &SalePosting::operador},
    {"venda", shared(&data::DocumentRecord::header)},
    {"vendadet", shared(&data::DocumentRecord::lines)},
    {"estoque", shared(&data::DocumentRecord::estoque)},
    {"series", shared(&data::DocumentRecord::series)},
    {"combustivel", &SalePosting::combustivel},
    {"moviment", &SalePosting::moviment},
    {"internos", &SalePosting::internos},
    {"recpag", shared(&data::DocumentRecord::recpag)},
    {"cartoes", &SalePosting::cartoes},
    {"materiaPrima", &SalePosting::materiaPrima},
    {"lancarCaixa", &SalePosting::lancarCaixa},
    {"caixa", cashBlock<&SalePosting::caixaBloco>()},
    {"valeTroca", &SalePosting::valeTroca},
    {"vale", cashBlock<&SalePosting::vale>()},
    {"devolucao", &SalePosting::devolucao},
    {"numeroDevolucao", &SalePosting::numeroDevolucao},
    {"devolucoes", &SalePosting::devolucoes},
    {"numerosMateriaPrima", &SalePosting::numerosMateriaPrima},
    {"tillNumber", &SalePosting::tillNumber},
    {"cliente", &SalePosting::cliente},
    {"vendedor", &SalePosting::vendedor},
    {"totalDevolucao", &SalePosting::totalDevolucao},
    {"envelope", &SalePosting::envelope},
    {"detalhado", &SalePosting::detalhado},
    {"documentoExistente", &SalePosting::documentoExistente},
    {"tabelaDocumento", &SalePosting::tabelaDocumento},
    {"documentos", &SalePosting::documentos},
    {"preVendaMarcada", &SalePosting::preVendaMarcada},
};

// A sale's line takes its recipe's raw materials when it moved its goods:
// a returned or cancelled line takes none.
bool takesRawMaterials(const RowValues& line) { return !data::movedNoStock(line[u"Tipo"_s].toString()); }

// The sale's lines whose products may have raw materials: company and code,
// in the order the lines are written.
QList<std::pair<QString, QString>> rawMaterialLines(const SalePosting& s)
{
    QList<std::pair<QString, QString>> lines;
    for (const RowValues& r : s.lines)
        if (takesRawMaterials(r))
            lines.append({s.empresa, r[u"Codigo"_s].toString()});
    return lines;
}

} // namespace

// ============================================================ record <-> JSON

QJsonObject toJson(const SalePosting& s) { return data::toJson(s, std::span(saleFields)); }

QByteArray toJsonText(const SalePosting& s) { return data::toJsonText(s, std::span(saleFields)); }

SalePosting salePostingFromJson(const QJsonObject& o) { return data::fromJson<SalePosting>(o, std::span(saleFields)); }

// ============================================================ the header

void LancarVenda(shell::HubContext& hub, const FinishingRun& run, SalePosting& s)
{
    const CounterReading& r = s.lido;
    const double desconto = r.desconto;
    const double totalProdutos = r.totalProdutos;
    const double totalDevolucao = r.totalDevolucao;
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    const bool multi = shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    const QString customer = r.cliente.trimmed();
    const QString seller = r.vendedor.trimmed();
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed();
    const QDate day = serverDate(hub);

    s.numero = run.numero;
    s.empresa = company;
    s.operador = nickname;
    s.cliente = customer;
    s.vendedor = seller;
    s.tillNumber = r.tillNumber.trimmed();
    s.totalDevolucao = totalDevolucao;

    RowValues& v = s.header;
    v[u"Empresa"_s] = company;
    v[u"Numero"_s] = run.numero;
    v[u"Cliente"_s] = customer;
    v[u"operador"_s] = nickname;
    v[u"Data"_s] = dateValue(day);
    v[u"Tipo"_s] = u"1"_s;
    v[u"Serie"_s] = u"  "_s;
    v[u"emissao"_s] = workingMoment(hub);
    QString vendedor = r.vendedor;
    while (vendedor.startsWith(u' '))
        vendedor.remove(0, 1);
    v[u"Vendedor"_s] = vendedor;
    const double descontoTotal = std::min(totalProdutos, desconto + totalDevolucao);
    const double total = std::max(totalProdutos - descontoTotal, 0.0);
    v[u"DescontoTotal"_s] = descontoTotal;
    v[u"Total"_s] = total;

    // The workstation's fiscal identity.
    db::Query cfg(&hub.ZivaraLocal);
    QString identificacao = shell::cfg::text(hub.settings, shell::cfg::identificacaofiscal);
    if (cfg.open(u"select * from configgrl limit 1"_s) && !cfg.isEmpty()) {
        for (const char* c : {"Numero_Usuario", "mf_adicional", "Modelo_Ecf"})
            v[QLatin1String(c)] = cfg.textOf(QLatin1String(c));
        if (identificacao.isEmpty())
            identificacao = cfg.textOf(u"identificacaofiscal"_s);
    }
    v[u"NumeroFabricacao"_s] = identificacao;

    // The note.
    const QString envelope = r.envelope;
    QString observacao;
    if (r.envelopeObrigatorio && !envelope.isEmpty()) {
        observacao = (identificacao.isEmpty() ? QString() : u"["_s + identificacao + u"]"_s) + u"  Envelope ("_s
            + envelope + u")"_s;
        if (shell::ParseFloatText(envelope) > 0)
            s.envelope = envelope;
    } else if (!identificacao.isEmpty()) {
        observacao = u"["_s + identificacao + u"]"_s;
    }
    CaptureValues& captured = captureValues();
    const QString documento = captured.DocumentoCapturado;
    const QString note = r.observacaoCupomTexto;
    if (!note.isEmpty()) {
        v[u"Placa"_s] = note.left(25);
    } else if (!r.observacaoCupom.isEmpty()) {
        observacao += u"("_s + r.observacaoCupom + u")"_s;
    } else if (!documento.isEmpty()) {
        v[u"Placa"_s] = documento.left(25);
    }

    // The coupon.
    if (!captured.CupomCapturado.isEmpty()) {
        s.cupom = captured.CupomCapturado;
        captured.CupomCapturado.clear();
    } else if (fiscal::FiscalSession* session = fiscal::currentSession()) {
        bool whole = false;
        const QString current = session->state.NumeroCupom.trimmed();
        if (current.toLongLong(&whole) > 0 && whole)
            s.cupom = current;
    }
    if (!s.cupom.isEmpty())
        v[u"CupomFiscal"_s] = s.cupom;

    // Commission.
    double comissao = 0, vlComissao = 0;
    if (totalDevolucao > 0) {
        observacao = u"Houve Troca de "_s + shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + u" "_s
            + shell::FormatNumberText(totalDevolucao, shell::cfg::text(hub.settings, shell::cfg::Decimais).isEmpty() ? 2 : shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt()) + u" (Comissão Sobre Saldo)."_s;
        const double percent = r.comissaoItem;
        vlComissao = shell::RoundByPrecision(0, percent * total / 100);
        if (total > 0)
            comissao = vlComissao * 100 / total;
    }
    if (!shell::cfg::isOn(hub, shell::cfg::localOption::ComissaoProduto)) {
        db::Query q(&hub.ZivaraRede);
        if (q.open(u"select Percentual from vendedor where Nome="_s + db::quote(seller)
                   + (multi ? u" and Empresa="_s + db::quote(company) : QString()))
            && !q.isEmpty() && q.field(0).asFloat() > 0) {
            comissao = q.field(0).asFloat();
            vlComissao = shell::RoundByPrecision(0, total * comissao / 100);
        }
    }
    v[u"Comissao"_s] = comissao;
    v[u"VlComissao"_s] = vlComissao;
    v[u"Observacao"_s] = observacao;

    // Inter-company documents: the lines of another company move to it.
    if (!multi)
        return;
    db::Query lines(&hub.ZivaraLocal);
    if (!lines.open(u"select * from itbalcao where Empresa<>'' and Empresa<>"_s + db::quote(company)
                    + u" and "_s + lineKindIs(LineKind::Cashier) + u" and "_s + lineNotCancelled()
                    + u" order by Empresa, recno"_s))
        // Unread, the other companies' exits would be left out of the sale.
        throw db::Error(shell::TableUnread(u"itbalcao"_s, lines.lastErrorText(), false).toStdString());
    const QString text = u"Laçamento Automático Referente a Venda número:"_s + run.numero + u" Empresa:"_s + company;
    QString current;
    QJsonObject doc;
    QJsonArray linhasEntrada, linhasSaida;
    double docTotal = 0;
    auto flush = [&] {
        if (current.isEmpty())
            return;
        QJsonObject entrada = doc[u"entrada"_s].toObject(), saida = doc[u"saida"_s].toObject();
        entrada[u"Total"_s] = docTotal;
        saida[u"Total"_s] = docTotal;
        doc[u"entrada"_s] = entrada;
        doc[u"saida"_s] = saida;
        doc[u"linhasEntrada"_s] = linhasEntrada;
        doc[u"linhasSaida"_s] = linhasSaida;
        s.internos << doc;
        doc = {};
        linhasEntrada = linhasSaida = {};
        docTotal = 0;
    };
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString other = lines.textOf(u"Empresa"_s);
        if (other != current) {
            flush();
            current = other;
            const QString ei = data::moduleOf(hub).GeraNumero(other, data::kind::InternalEntry, u"Venda"_s, s.tillNumber);
            const QString si = data::moduleOf(hub).GeraNumero(other, data::kind::InternalExit, u"Venda"_s, s.tillNumber);
            RowValues header{{u"Data"_s, dateValue(day)}, {u"Cliente"_s, customer}, {u"Vendedor"_s, seller},
                             {u"operador"_s, nickname}};
            RowValues entrada = header, saida = header;
            entrada[u"Empresa"_s] = company;
            entrada[u"Numero"_s] = ei;
            entrada[u"Tipo"_s] = u"4"_s;
            entrada[u"Observacao"_s] = text;
            saida[u"Empresa"_s] = other;
            saida[u"Numero"_s] = si;
            saida[u"Tipo"_s] = u"5"_s;
            saida[u"Observacao"_s] = u"\r\n"_s + text;
            doc[u"entrada"_s] = entrada;
            doc[u"saida"_s] = saida;
        }
        RowValues line;
        for (const char* c : {"Codigo", "Descricao", "Detalhada", "CodigoFornecedor", "ClassificacaoFiscal", "Unidade"})
            line[QLatin1String(c)] = lines.textOf(QLatin1String(c));
        for (const char* c : {"PrecoVenda", "Qtde", "Total"})
            line[QLatin1String(c)] = lines.fieldByName(QLatin1String(c)).asFloat();
        line[u"Data"_s] = dateValue(day);
        docTotal += lines.fieldByName(u"Total"_s).asFloat();
        RowValues le = line, ls = line;
        le[u"Numero"_s] = doc[u"entrada"_s].toObject()[u"Numero"_s];
        le[u"Empresa"_s] = company;
        le[u"Tipo"_s] = u"4"_s;
        ls[u"Numero"_s] = doc[u"saida"_s].toObject()[u"Numero"_s];
        ls[u"Empresa"_s] = other;
        ls[u"Tipo"_s] = u"5"_s;
        linhasEntrada << le;
        linhasSaida << ls;
    }
    flush();
}

// ============================================================ the lines

void LancarDetalhe(shell::HubContext& hub, SalePosting& s)
{
    const bool paf = shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s;
    const bool multi = shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    const bool byProduct = shell::cfg::isOn(hub, shell::cfg::localOption::ComissaoProduto);
    const bool fuel = s.lido.combustivel;
    const QDate day = serverDate(hub);

    db::Query it(&hub.ZivaraLocal);
    if (!it.open(u"select * from itbalcao order by "_s + orderColumnForSetting(s.lido.ordemProdutos)))
        throw db::Error(shell::TableUnread(u"itbalcao"_s, it.lastErrorText(), false).toStdString());
    // The serials typed for the lines, read once: (code, line) -> serials in
    // serial order.
    QHash<QString, QStringList> serialsOfLine;
    {
        // Lines written without their serials would leave the sold serials
        // in stock.
        db::Query serials;
        if (!hub.sql().OpenQueryRetrying(serials, hub.Tmp,
                                         u"select codigo, registro, CodigoFornecedor from serialtmp order by codigofornecedor"_s,
                                         false))
            throw db::Error(shell::TableUnread(u"serialtmp"_s, serials.lastErrorText(), false).toStdString());
        for (serials.first(); !serials.eof(); serials.next())
            serialsOfLine[serials.field(0).asString().trimmed() + u'\n' + serials.field(1).asString()]
                << serials.field(2).asString();
    }

    for (it.first(); !it.eof(); it.next()) {
        const bool returned = isLine(it.textOf(u"Tipo"_s), LineKind::Returned);
        const bool cancelled = isLine(it.textOf(u"Imprimiu"_s), LinePrint::Cancelled);
        if (cancelled && !paf)
            continue;
        const QString codigo = it.textOf(u"Codigo"_s);
        const double qtde = it.fieldByName(u"Qtde"_s).asFloat();
        const QString lineCompany = it.textOf(u"Empresa"_s);
        // The goods of another company's line leave that company's stock;
        // the line, stored under the sale's company, names it, so that what
        // undoes the sale gives them back there.
        const QString stockCompany = multi && !lineCompany.isEmpty() && lineCompany != s.empresa ? lineCompany : QString();
        // A line sold in another unit moves the product units it holds (1
        // CX of 12: 12), as the recount reads it.
        const double relacao = it.fieldByName(u"Relacao"_s).asFloat();
        if (!returned && !cancelled)
            s.estoque << QJsonObject{{u"codigo"_s, codigo},
                                     {u"empresa"_s, multi ? (lineCompany.isEmpty() ? s.empresa : lineCompany) : QString()},
                                     {u"qtde"_s, relacao > 0 ? qtde * relacao : qtde}};
        if (fuel && !returned && !cancelled) {
            const double preco = it.fieldByName(u"PrecoVenda"_s).asFloat();
            const double total = it.fieldByName(u"Total"_s).asFloat();
            s.combustivel << QJsonObject{{u"tanque"_s, it.textOf(u"Tanque"_s)}, {u"bico"_s, it.textOf(u"Bico"_s)},
                                         {u"qtde"_s, qtde}, {u"preco"_s, preco}, {u"total"_s, total},
                                         {u"litros"_s, preco > 0 ? shell::TruncateToDecimals(total / preco) : 0.0}};
        }

        // Seller and commission.
        QString seller = it.textOf(u"Vendedor"_s);
        double comissao = 0, vlComissao = 0;
        if (s.totalDevolucao != 0) {
            seller.clear();
        } else if (byProduct) {
            if (seller.isEmpty())
                seller = s.vendedor;
            comissao = it.fieldByName(u"Comissao"_s).asFloat();
            vlComissao = it.fieldByName(u"VlComissao"_s).asFloat();
        }

        RowValues row{{u"Numero"_s, s.numero}, {u"Empresa"_s, s.empresa}, {u"Data"_s, dateValue(day)},
                      {u"Codigo"_s, codigo}, {u"Descricao"_s, noQuotes(it.textOf(u"Descricao"_s))},
                      {u"ClassificacaoFiscal"_s, it.textOf(u"ClassificacaoFiscal"_s)},
                      {u"SitTrib"_s, it.textOf(u"SitTrib"_s)}, {u"Unidade"_s, it.textOf(u"Unidade"_s)},
                      {u"Vendedor"_s, seller}, {u"Comissao"_s, comissao}, {u"VlComissao"_s, vlComissao}};
        for (const char* c : {"PrecoVenda", "Icms", "ReducaoBase", "Desconto", "Acrescimo", "VlDesconto", "VlAcrescimo"})
            row[QLatin1String(c)] = it.fieldByName(QLatin1String(c)).asFloat();
        if (!stockCompany.isEmpty() && !returned && !cancelled)
            row[u"EmpresaBaixa"_s] = stockCompany;
        const QString detalhada = noQuotes(it.textOf(u"Detalhada"_s));

        // One row per serial number, in serial order.
        const QStringList lineSerials = serialsOfLine.value(codigo.trimmed() + u'\n' + it.textOf(u"Recno"_s));
        if (!lineSerials.isEmpty() && !returned && !cancelled) {
            for (const QString& serial : lineSerials) {
                RowValues r = row;
                r[u"Tipo"_s] = u"1"_s;
                r[u"CodigoFornecedor"_s] = serial;
                r[u"Detalhada"_s] = detalhada;
                r[u"Total"_s] = row[u"PrecoVenda"_s];
                r[u"Qtde"_s] = 1.0;
                s.lines.push_back(r);
                s.series << serial;
            }
            continue;
        }
        row[u"Tipo"_s] = returned ? lineCode(StoredLine::Returned) : cancelled ? lineCode(StoredLine::Cancelled) : u"1"_s;
        row[u"CodigoFornecedor"_s] = it.textOf(u"CodigoFornecedor"_s);
        row[u"Detalhada"_s] = detalhada + (returned ? u" [Troca]"_s : cancelled ? u" [Excluido]"_s : QString());
        row[u"Total"_s] = it.fieldByName(u"Total"_s).asFloat();
        row[u"Qtde"_s] = qtde;
        for (const char* c : {"totalizador", "indicador_cancelado", "indic_arrend_truc", "indic_producao"})
            row[QLatin1String(c)] = it.textOf(QLatin1String(c));
        for (const char* c : {"qtd_cancelado", "valor_cancelado", "canc_acres_item"})
            row[QLatin1String(c)] = it.fieldByName(QLatin1String(c)).asFloat();
        s.lines.push_back(row);
    }
    if (!s.combustivel.isEmpty())
        s.moviment = {{u"Numero"_s, s.numero}, {u"operador"_s, s.operador}, {u"Funcionario"_s, s.vendedor},
                      {u"Data"_s, dateValue(day)}, {u"Cliente"_s, s.cliente}, {u"Empresa"_s, s.empresa},
                      {u"Cupom"_s, s.cupom}, {u"Tipo"_s, u"1"_s}};
}

// ============================================================ the receivables

void LancarRecPag(shell::HubContext& hub, SalePosting& s)
{
    db::Query q(&hub.Tmp);
    // A sale posted without its instalment table would stand as paid, with
    // no receivables and no card fees.
    if (!hub.sql().OpenQueryRetrying(q, hub.Tmp, u"select * from pagartmp"_s, false))
        throw db::Error(shell::TableUnread(u"pagartmp"_s, q.lastErrorText(), false).toStdString());
    std::vector<PlanRow> plan;
    for (q.first(); !q.eof(); q.next()) {
        PlanRow& p = plan.emplace_back();
        p.sufixo = q.textOf(u"Documento"_s);
        p.forma = q.textOf(u"FormaPagamento"_s);
        p.previsto = q.fieldByName(u"ValorPrevisto"_s).asFloat();
        p.vencimento = q.fieldByName(u"DaTaVencimento"_s).asDate();
        p.real = shell::ParseFloatText(q.textOf(u"ValorReal"_s));
        p.pagamento = q.fieldByName(u"DataPagamento"_s).asDate();
        p.historico = q.textOf(u"Historico"_s);
        p.documento = q.textOf(u"NumeroDocumento"_s);
        p.conta = q.textOf(u"ClienteConta"_s);
        // The instalments are net of the card's fee: the fee is booked
        // whether or not a cost centre is set for it, or the ledger would
        // fall short of the cash book by the fee.
        if (q.hasField(u"taxacartao"_s) && !q.fieldByName(u"taxacartao"_s).isNull())
            p.taxa = q.fieldByName(u"taxacartao"_s).asFloat();
    }
    for (const CardFee& fee : planCardFees(s.numero, s.cliente, plan))
        s.cartoes << cardFeeJson(fee);
    // The coupon goes into the history when the sale is written.
    const std::vector<QJsonObject> rows = saleLedgerRows(
        {.numero = s.numero, .empresa = s.empresa, .cliente = s.cliente, .data = serverDate(hub),
         .operador = s.operador, .till = s.tillNumber,
         .custoPrincipal = shell::cfg::text(hub.settings, shell::cfg::VendaCustoPrincipal),
         .custoSecundario = shell::cfg::text(hub.settings, shell::cfg::VendaCustoSecundario),
         .momento = workingMoment(hub), .enviarAvista = s.lido.enviarPagamentosAvista},
        plan);
    s.recpag.insert(s.recpag.end(), rows.begin(), rows.end());
}

// ============================================================ the whole record

CounterReading readCounter(CounterContext& b)
{
    CounterReading r;
    db::Query& cf = b.saleHeader();
    const bool block = cf.isOpen() && !cf.isEmpty();
    r.desconto = block ? cf.fieldByName(u"Desconto"_s).asFloat() : 0;
    for (int slot = 1; slot <= 4; ++slot)
        r.pagamentos[size_t(slot - 1)] = block ? cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat() : 0;
    r.totalProdutos = b.saleTotal();
    r.totalDevolucao = b.exchangeTotal();
    r.cliente = b.customerName();
    r.vendedor = b.sellerName();
    r.tillNumber = b.tillNumber();
    db::Query& it = b.saleItems();
    r.comissaoItem = it.isOpen() && !it.isEmpty() ? it.fieldByName(u"Comissao"_s).asFloat() : 0;
    const Forecourt* forecourt = forecourtOf(b);
    r.combustivel = forecourt && forecourt->nozzleFieldsShown();
    if (PaymentPanel* p = PaymentPanel::of(b)) {
        r.envelope = p->ObservaBalcao->text().trimmed();
        r.observacaoCupomTexto = p->ObservacaoCupomTexto;
        r.observacaoCupom = p->ObservacaoCupom->text();
        for (int slot = 2; slot <= 4; ++slot) {
            r.formas[size_t(slot - 2)] = p->formaCombo(slot)->currentText();
            r.valores[size_t(slot - 2)] = p->valor(slot)->text();
        }
        r.detalhado = p->CkPagamentoDetalhado->isChecked();
        r.troco = shell::ParseFloatText(p->TextoTroco);
    }
    const CounterSettings& settings = b.settings();
    r.envelopeObrigatorio = settings.caixanumeroenvelopeobriga;
    r.enviarPagamentosAvista = settings.EnviarPagamentosAvista;
    r.lancarAutomatico = settings.LancarAutomatico;
    r.pagamentoExcecao = settings.PagamentoExcessao;
    r.ordemProdutos = settings.OrdemProdutos;
    r.baixaMateriaPrima = b.options().caixabaixamateriaprima;
    return r;
}

CashBookPosting cashBookPosting(const SalePosting& s, const QString& kind, double total, double vale)
{
    const CounterReading& r = s.lido;
    CashBookPosting c;
    c.kind = kind;
    c.total = total;
    c.pagamentos = r.pagamentos;
    c.desconto = r.desconto;
    c.formas = r.formas;
    c.totalDevolucao = r.totalDevolucao;
    c.valeTroca = vale;
    c.troco = r.troco;
    c.saleNumber = s.numero;
    c.customer = s.cliente;
    c.seller = s.vendedor;
    c.tillNumber = s.tillNumber;
    return c;
}

SalePosting prepareSalePosting(CounterContext& b, const FinishingRun& run)
{
    shell::HubContext& hub = b.hub();
    b.recountTotals();
    SalePosting s;
    s.lido = readCounter(b);
    const CounterReading& r = s.lido;
    LancarVenda(hub, run, s);
    // The coupon note goes with this sale only.
    if (!r.observacaoCupomTexto.isEmpty())
        if (PaymentPanel* p = PaymentPanel::of(b))
            p->ObservacaoCupomTexto.clear();
    LancarDetalhe(hub, s);

    // The change voucher settles what the returns exceed the goods by (the
    // checks took it off the returns; the recount above put it back): the
    // sale's own money is what is left, and the voucher's rows book the rest.
    const double net = r.totalProdutos - (r.totalDevolucao - run.ValeTroca);
    s.detalhado = r.detalhado;
    std::array<double, 3> typed{};
    for (size_t i = 0; i < 3; ++i)
        typed[i] = shell::ParseFloatText(r.valores[i]);
    if (net > 0 && ledgerSent(s.detalhado, r.lancarAutomatico, r.pagamentoExcecao, r.formas, typed))
        LancarRecPag(hub, s);
    s.materiaPrima = r.baixaMateriaPrima;
    if (s.materiaPrima)
        s.numerosMateriaPrima = stock::StockRules(hub).NumerosMateriaPrima(rawMaterialLines(s));

    s.lancarCaixa = !s.detalhado && std::abs(net) > 0.0000001 && !s.lines.empty();
    if (s.lancarCaixa)
        s.caixaBloco = cashBookPosting(s, u"PRODUTO"_s, r.totalProdutos, 0);
    s.valeTroca = run.ValeTroca > 0;
    if (s.valeTroca) {
        s.vale = cashBookPosting(s, u"VALE TROCA"_s, run.ValeTroca, run.ValeTroca);
        // The first call zeroes the block's discount: the voucher's rows carry 0.
        s.vale.desconto = 0;
    }
    s.devolucao = r.totalDevolucao > 0.0000001;
    if (s.devolucao) {
        s.devolucoes = returnedLines(hub);
        s.numeroDevolucao = data::moduleOf(hub).GeraNumero(s.empresa, data::kind::CustomerReturn, u"Venda"_s, s.tillNumber);
    }
    if (const CaptureValues& c = captureValues(); !c.RecnoPreVendaMarcada.isEmpty())
        s.preVendaMarcada = {{u"recno"_s, c.RecnoPreVendaMarcada}, {u"marca"_s, c.MarcaPreVenda}, {u"numero"_s, c.NumeroPreVenda}};
    return s;
}

// ============================================================ writing

data::DocumentRecord saleDocument(shell::HubContext& hub, const SalePosting& s, const fiscal::CaixaPafReadings& paf)
{
    using data::MovementKind;
    const bool existing = s.documentoExistente;
    const data::DocumentKind& kind = data::documentKind(existing && s.tabelaDocumento == u"os"_s ? MovementKind::OS : MovementKind::Venda);
    data::DocumentRecord d;
    d.kind = kind.code.toString();
    d.numero = s.numero;
    d.empresa = s.empresa;
    if (existing) {
        // A forecourt sale or captured service orders: their documents take
        // the coupon; nothing when the ending was written.
        existingDocumentEnding(d, s);
    } else {
        // A retry after a commit that the program did not see through. A
        // plain read: only this workstation posts this number, and a locking
        // read would lock the gap the other tills insert their sales into.
        if (!s.firstPosting)
            d.guards.push_back({u"venda"_s, {{u"Empresa"_s, s.empresa}, {u"Numero"_s, s.numero}}, {}, true});
        d.header = s.header;
        d.lines = s.lines;
        d.estoque = s.estoque;
        d.series = s.series;
    }
    // The pre-sale the sale sells before the Z goes with it: a stop after
    // the commit never gives it back to be sold again.
    if (const QString recno = s.preVendaMarcada[u"recno"_s].toString(); !recno.isEmpty()) {
        d.changes.push_back({.table = u"transito"_s,
                             .key = {{u"Recno"_s, recno}, {u"CupomFiscal"_s, s.preVendaMarcada[u"marca"_s]}},
                             .remove = true});
        d.changes.push_back({.table = u"ittrans"_s, .key = {{u"Numero"_s, s.preVendaMarcada[u"numero"_s]}}, .remove = true});
    }

    // The fuel: the tank and the pump's meter move by relative updates, the
    // movement records the meter's reading.
    for (const QJsonValue& v : s.combustivel) {
        const QJsonObject f = v.toObject();
        const QString bico = f[u"bico"_s].toString();
        d.changes.push_back({u"tanque"_s, {{u"Nome"_s, f[u"tanque"_s]}}, {}, {}, {{u"Ocupacao"_s, -f[u"qtde"_s].toDouble()}}});
        RowValues mv = s.moviment;
        mv[u"Bomba"_s] = bico;
        mv[u"Tanque"_s] = f[u"tanque"_s];
        mv[u"PrecoLitro"_s] = f[u"preco"_s];
        mv[u"TotalLitros"_s] = f[u"litros"_s];
        mv[u"Total"_s] = f[u"total"_s];
        d.meters.push_back({u"bomba"_s, {{u"Nome"_s, bico}}, u"MarcaLitros"_s, f[u"litros"_s].toDouble(), u"moviment"_s, mv,
                            u"InicioLitros"_s, u"FimLitros"_s});
    }

    // The documents that move another company's goods; the sale names the
    // last of them.
    for (const QJsonValue& v : s.internos) {
        const QJsonObject o = v.toObject();
        for (const auto& [header, lines, code] : {std::tuple{u"entrada"_s, u"linhasEntrada"_s, data::kind::InternalEntry},
                                                  std::tuple{u"saida"_s, u"linhasSaida"_s, data::kind::InternalExit}}) {
            data::DocumentRecord internal;
            internal.kind = code;
            internal.header = o[header].toObject();
            internal.numero = internal.header[u"Numero"_s].toString();
            internal.empresa = internal.header[u"Empresa"_s].toString();
            internal.lines = data::jsoncodec::rowsFromJson(o[lines]);
            d.linked.push_back(internal);
        }
        if (!existing)
            d.header[u"destinatario"_s] = o[u"saida"_s].toObject()[u"Numero"_s];
    }

    // The receivables and the card fees. The coupon's number goes into the
    // history of every receivable of the sale.
    const QString coupon = s.cupom.trimmed();
    d.recpag = s.recpag;
    std::vector<CardFee> fees;
    for (const QJsonValue& v : s.cartoes)
        fees.push_back(cardFeeOfJson(v.toObject()));
    for (const QJsonObject& row : cardFeeRows(hub, s.empresa, s.operador, fees, d.recpag, existing))
        d.recpag.push_back(row);
    if (!coupon.isEmpty()) {
        if (!existing) {
            for (RowValues& r : d.recpag) {
                const QJsonValue h = r[u"Historico"_s];
                r[u"Historico"_s] = (h.isString() ? h.toString() : QString()) + u" CP="_s + coupon;
            }
        } else {
            RowValues key;
            if (shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s)
                key[u"empresa"_s] = s.empresa;
            d.changes.push_back({u"recpag"_s, key, {{u"Documento"_s, db::likeText(s.numero) + u"%"_s}}, {}, {},
                                 {{u"historico"_s, u" CP="_s + coupon}}});
        }
    }

    // The raw materials leave stock as internal exits of their own.
    if (s.materiaPrima) {
        std::vector<stock::StockRules::RecipeLine> recipes;
        for (const RowValues& r : s.lines)
            if (takesRawMaterials(r))
                recipes.push_back({QString(), s.empresa, r[u"Codigo"_s].toString(), r[u"Descricao"_s].toString(),
                                   r[u"Qtde"_s].toDouble()});
        for (data::DocumentRecord& exit :
             stock::StockRules(hub).rawMaterialExits(s.numero, s.empresa, shell::cfg::text(hub.settings, shell::cfg::DataDisplay),
                                                     recipes, true, s.numerosMateriaPrima))
            d.linked.push_back(std::move(exit));
    }

    // The cash book, the envelope, the returned goods, the exchange voucher.
    // The cash rows go to the sale's company and operator, the ones the mark
    // keeps (the workstation may have logged into another since).
    const auto cash = [&](CashBookPosting block) {
        block.company = s.empresa;
        block.operador = s.operador;
        const CashBookRows rows = cashBookRows(hub, block, paf);
        d.inserts.push_back({u"caixapaf"_s, rows.fiscal});
        d.caixa.insert(d.caixa.end(), rows.cash.begin(), rows.cash.end());
    };
    if (s.lancarCaixa)
        cash(s.caixaBloco);
    if (!s.envelope.isEmpty())
        d.changes.push_back({u"envelope"_s, {{u"numero"_s, s.envelope}}, {}, {{u"numerovenda"_s, s.numero}}});
    if (s.devolucao) {
        const QJsonArray returned = s.devolucoes.isEmpty() ? returnedLines(hub) : s.devolucoes;
        const QString number = s.numeroDevolucao.isEmpty()
                                   ? data::moduleOf(hub).GeraNumero(s.empresa, data::kind::CustomerReturn, u"Venda"_s, s.tillNumber)
                                   : s.numeroDevolucao;
        if (number.isEmpty())
            throw db::Error("contador: no number for the returned goods");
        const pos::ReturnPosting r{s.empresa, s.tillNumber, s.cliente, s.vendedor, s.numero, s.totalDevolucao, number};
        d.linked.push_back(returnRecord(hub, r, returned, number));
    }
    if (s.valeTroca)
        cash(s.vale);
    return d;
}

bool postSale(shell::HubContext& hub, const SalePosting& s, QString* error)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    // A table is built by its first open, which ends any transaction: the
    // tables of the posting are opened once before the first one begins.
    // A database whose tables all opened is not looked at again.
    static QSet<QString> readyDatabases;
    if (!readyDatabases.contains(hub.ZivaraRede.database)) {
        bool all = true;
        for (const char* t : {"venda", "vendadet", "estoque", "serie", "recpag", "caixa", "caixapaf", "tanque", "bomba",
                              "moviment", "envelope", "kitprima", "fornec", "vendedor", "os"}) {
            db::Query q;
            all = hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false)
                && all;
        }
        if (all)
            readyDatabases.insert(hub.ZivaraRede.database);
    }
    // What asks the printer, reads or draws a number goes before the
    // transaction: the printer's counters of the fiscal rows, the recipes
    // and the raw-material exits' numbers (a record laid out by an older run
    // has none), the returned lines of such a record.
    const fiscal::CaixaPafReadings paf =
        s.lancarCaixa || s.valeTroca ? fiscal::LeituraCaixaPAF(hub) : fiscal::CaixaPafReadings();
    data::DocumentRecord document;
    try {
        document = saleDocument(hub, s, paf);
    } catch (const db::Error& e) {
        dm.lastWriteError = QString::fromUtf8(e.what());
        hub.auditLog().WriteAuditLog(u"VENDA"_s, dm.lastWriteError);
        if (error)
            *error = dm.lastWriteError;
        return false;
    }
    // The road keeps the record in its mark at each phase (the closing, the
    // posting, the payment) before it reaches this write; a record posted
    // here on its own has none.
    const bool ok = data::post(dm, *data::documentKind(document.kind), document, nullptr,
                               {.audit = u"VENDA"_s, .steps = "venda", .doneAudit = u"VENDA"_s,
                                .doneDetail = u"Gerou Venda ["_s + s.numero + u"]"_s});
    if (error)
        *error = dm.lastWriteError;
    return ok;
}

// ============================================================ the pending mark

bool writePendingMark(shell::HubContext& hub, const SalePosting& s, const QString& phase)
{
    // The mark reaches the disk before an act that its retry could neither
    // take back nor tell from the mark before it: the printer's close, and a
    // detailed payment given. Any other phase, lost with the machine, leaves
    // the mark before it, whose retry asks the printer, finds the sale
    // stored and ends the same way.
    // A coupon cancelled on the printer is such an act too.
    const bool durable = phase == u"closing"_s || phase == u"cancelled"_s || (phase == u"vouchers"_s && s.detalhado);
    const auto durability = durable ? data::PendingMark::Durability::Durable : data::PendingMark::Durability::Kept;
    return data::PendingMark(postingPendingMarkPath(hub)).write(toJsonText(s), phase, durability);
}

bool readPendingMark(shell::HubContext& hub, SalePosting& s, QString& phase)
{
    QJsonObject record;
    if (!data::PendingMark(postingPendingMarkPath(hub)).read(record, phase) || record[u"numero"_s].toString().isEmpty())
        return false;
    s = salePostingFromJson(record);
    return true;
}

void removePendingMark(shell::HubContext& hub) { data::PendingMark(postingPendingMarkPath(hub)).remove(); }

} // namespace pos::internal

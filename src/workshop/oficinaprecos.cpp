// The workshop header's typed fields, and the prices, totals and ICMS of a
// workshop document.
#include "workshop/oficinadb.h"
#include "workshop/oficinainterno.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"

namespace workshop::internal {

using namespace Qt::StringLiterals;

namespace {

const QStringList kHeaderLocked{u"DATA"_s,       u"CLIENTE"_s,          u"DESCONTOTOTAL"_s,    u"NF"_s,
                                u"OBSERVACAO"_s, u"VLCOMISSAO"_s,       u"PREVISAOSERVICO"_s, u"DEFEITORECLAMADO"_s,
                                u"TIPOSERVICO"_s, u"ACRESCIMOTOTAL"_s};

} // namespace

// ------------------------------------------------------------------ header fields

void TOficinaDb::validarCabecalho(db::Query& d, const QString& f)
{
    if (!validando_)
        return;
    if (kHeaderLocked.contains(f)) {
        if (pagamentosBloqueiam()) {
            mensagemPagamentos();
            d.cancel();
            stop();
        }
        db::Query row(&hub_.ZivaraRede);
        row.open(u"select preco from cliente where fantasia="_s + db::quote(d.textOf(u"CLIENTE"_s)) + u" limit 1"_s);
        shell::cfg::set(hub_.settings, shell::cfg::PrecoCliente, row.isEmpty() ? QString() : row.textOf(u"preco"_s));
    }
    if (f == u"VENDEDOR"_s) {
        if (pagamentosBloqueiam()) {
            mensagemPagamentos();
            stop();
        }
        db::Query row(&hub_.ZivaraRede);
        if (!d.textOf(f).isEmpty() && row.open(u"select percentual from vendedor where nome="_s + db::quote(d.textOf(f)) + u" limit 1"_s)
            && !row.isEmpty())
            setNumero(d, u"COMISSAO"_s, row.numberOf(u"percentual"_s));
    } else if (f == u"COMISSAO"_s) {
        if (pagamentosBloqueiam()) {
            mensagemPagamentos();
            d.cancel();
            stop();
        }
        d.fieldByName(u"VLCOMISSAO"_s).setAsFloat(OficinaRules::comissaoDaLinha(d.numberOf(u"TOTAL"_s), d.numberOf(u"COMISSAO"_s)));
    } else if (f == u"PLACA"_s && !d.textOf(f).trimmed().isEmpty()) {
        db::Query row(&hub_.ZivaraRede);
        if (row.open(u"select contratovencimento from veiculos where placa="_s + db::quote(d.textOf(f)) + u" limit 1"_s) && !row.isEmpty()
            && !row.field(0).isNull()) {
            const QDate due = row.field(0).asDate();
            const QString shown = due.toString(u"dd/MM/yyyy"_s);
            if (due >= shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)))
                say(u"Equipamento com contrato. Data do vencimento [ "_s + shown + u" ] !!!"_s, u"Contrato Ativo !!!"_s, ui::clGreen);
            else
                say(u"Equipamento com data de contrato vencida [ "_s + shown + u" ] !!!"_s, u"Contrato Vencido !!!"_s, ui::clRed);
        }
    }
}

bool TOficinaDb::digitarCabecalho(db::Query& d, const QString& f, const QString& texto)
{
    if (f == u"CLIENTE"_s) {
        say(nick() + u", use a Tecla [ F3 ] para escolher o Cliente !!!"_s, u"Atenção"_s, ui::clYellow);
        return true;
    }
    if (f == u"DATA"_s || f == u"PREVISAOSERVICO"_s || f == u"CONCLUSAOSERVICO"_s) {
        const QString t = texto.trimmed();
        if (f != u"DATA"_s && (t.isEmpty() || texto == u"  /  /     :  "_s)) {
            d.fieldByName(f).setNull();
            validarCabecalho(d, f);
            return true;
        }
        const bool valid = f == u"DATA"_s ? shell::ParseDateText(t).isValid()
                                          : (QDateTime::fromString(t, u"dd/MM/yyyy hh:mm"_s).isValid() || shell::ParseDateText(t).isValid());
        if (!valid) {
            say(u"Data Invalida !!!"_s, u"Atenção"_s, ui::clRed);
            d.fieldByName(f).setNull();
            return true;
        }
        if (f == u"DATA"_s)
            d.fieldByName(f).setAsDate(shell::ParseDateText(t));
        else {
            const QDateTime at = QDateTime::fromString(t, u"dd/MM/yyyy hh:mm"_s);
            d.fieldByName(f).setAsDateTime(at.isValid() ? at : QDateTime(shell::ParseDateText(t), QTime(0, 0)));
        }
        validarCabecalho(d, f);
        return true;
    }
    if (f == u"DESCONTOTOTAL"_s || f == u"ACRESCIMOTOTAL"_s) {
        const double v = shell::ParseFloatText(texto.trimmed().isEmpty() ? u"0"_s : texto);
        if (v < 0)
            stop();
        // The lines the saved total takes, raw materials left out.
        const SomaLinhas linhas = somaLinhas();
        const double D = linhas.descontos, S = linhas.total;
        // No order comes to less than nothing: the discount is at most the
        // lines with the surcharge.
        const double desconto = f == u"DESCONTOTOTAL"_s ? v : d.numberOf(u"DESCONTOTOTAL"_s);
        const double acrescimo = f == u"ACRESCIMOTOTAL"_s ? v : d.numberOf(u"acrescimototal"_s);
        if (shell::RoundByPrecision(2, desconto) > shell::RoundByPrecision(2, S + acrescimo)) {
            const QString mais = shell::FormatNumberText(std::max(0.0, S + acrescimo), 2);
            say(f == u"DESCONTOTOTAL"_s
                    ? nick() + u", o Desconto de "_s + shell::FormatNumberText(v, 2) + u" é maior que os Ítens com o Acréscimo ("_s + mais
                          + u"): digite em \"+ Descontos\" no máximo "_s + mais + u"."_s
                    : nick() + u", com este Acréscimo o Desconto de "_s + shell::FormatNumberText(desconto, 2)
                          + u" passaria dos Ítens com o Acréscimo ("_s + mais + u"): diminua antes o Desconto em \"+ Descontos\"."_s,
                u"Atenção"_s, ui::clYellow);
            stop();
        }
        if (f == u"ACRESCIMOTOTAL"_s) {
            d.fieldByName(u"TOTAL"_s).setAsFloat(S + v - d.numberOf(u"DESCONTOTOTAL"_s));
            setNumero(d, u"acrescimototal"_s, v);
            return true;
        }
        const double maximo = shell::ParseFloatText(shell::cfg::get(hub_.settings, shell::cfg::DescontoMaximo));
        if (v > 0 && maximo > 0) {
            if (D + S == 0)
                return true;  // nothing to discount: dropped
            const double percent = (v + D) * 100 / (D + S);
            if (percent > maximo) {
                say(nick() + u" Desconto superior ao Máximo permitido na configuração que é de ("_s + shell::FormatNumberText(maximo, 2)
                        + u" %). Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"_s,
                    u"Liberação de Desconto !!!"_s, ui::clYellow);
                if (!tela_.liberar(u"Liberação de Desconto"_s, u"oficinaliberadesconto"_s,
                                   u"Liberada Desconto superior ao Configurado o Cliente(a) "_s + d.textOf(u"CLIENTE"_s) + u" Número:"_s
                                       + d.textOf(u"NUMERO"_s) + u" Desconto de "_s + shell::FormatNumberText(percent, 2)))
                    return true;
            }
        }
        d.fieldByName(u"TOTAL"_s).setAsFloat(S - v + d.numberOf(u"acrescimototal"_s));
        setNumero(d, u"DESCONTOTOTAL"_s, v);
        return true;
    }
    if (f == u"VLCOMISSAO"_s) {
        const double v = shell::ParseFloatText(texto);
        d.fieldByName(f).setAsFloat(v);
        validarCabecalho(d, f);
        if (d.numberOf(u"TOTAL"_s) != 0)
            setNumero(d, u"COMISSAO"_s, v * 100 / d.numberOf(u"TOTAL"_s));
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ products and prices

std::optional<data::RowValues> TOficinaDb::produto(const QString& codigo) const { return produto(codigo, Os.textOf(u"EMPRESA"_s)); }

std::optional<data::RowValues> TOficinaDb::produto(const QString& codigo, const QString& empresa) const
{
    if (produtoLido_ && produtoLido_->codigo == codigo && produtoLido_->empresa == empresa)
        return produtoLido_->row;
    db::Query p(&hub_.ZivaraRede);
    if (!p.open(u"select Codigo,Empresa,Descricao,Detalhada,Unidade,TipoProduto,Saldo,Minimo,CodigoFornecedor,Tributaria,"
                u"CobrarIcms,PrecoVenda,PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda,PrecoCusto,ComissaoProduto,"
                u"ComissaoValorProduto from estoque where codigo="_s
                + db::quote(codigo) + u" and empresa="_s + db::quote(empresa) + u" limit 1"_s)
        || p.isEmpty())
        return std::nullopt;
    // A product not found is read again: it may be made in its register
    // while the line waits.
    produtoLido_ = ProdutoLido{codigo, empresa, data::rowValues(p)};
    return produtoLido_->row;
}

double TOficinaDb::QualPreco(const QString&, const data::RowValues& p) const
{
    const QString lista = shell::cfg::get(hub_.settings, shell::cfg::PrecoCliente).trimmed();
    if (lista.isEmpty() || lista == u"0"_s || lista == u"1"_s)
        return num(p, u"PRECOVENDA"_s);
    if (lista == u"2"_s)
        return num(p, u"PRECOPROMOCAO"_s);
    if (lista == u"3"_s)
        return num(p, u"PRECOREVENDA"_s);
    if (lista == u"4"_s)
        return num(p, u"PRECOPROMOCAOREVENDA"_s);
    return 0;
}

double TOficinaDb::precoDoItem(const data::RowValues& p, bool dolarMinusculo)
{
    if (shell::cfg::get(hub_.settings, shell::cfg::ConverterDolar))
        return QualPreco(QString(), p);
    db::Query rate(&hub_.ZivaraRede);
    const QDate day = Os.fieldByName(u"DATA"_s).asDate();
    if (!rate.open(u"select valor from dolar where data="_s + db::quote(day.toString(u"yyyy-MM-dd"_s)) + u" limit 1"_s) || rate.isEmpty()) {
        say(nick() + u" não foi encontrada a Data ["_s + Os.textOf(u"DATA"_s) + u"] na Tabela de Conversão do "_s
                + (dolarMinusculo ? u"dolar"_s : u"Dolar"_s) + u" Operação Abortada !!!"_s,
            u"Atenção"_s, ui::clRed);
        stop();
    }
    return QualPreco(QString(), p) * rate.field(0).asFloat();
}

void TOficinaDb::Icms(const data::RowValues& p)
{
    db::Query row(&hub_.ZivaraRede);
    const QString tributo = txt(p, u"TRIBUTARIA"_s);
    if (!tributo.isEmpty() && row.open(u"select icms from tributo where codigo="_s + db::quote(tributo) + u" limit 1"_s) && !row.isEmpty())
        OsDetalhe.fieldByName(u"ICMS"_s).setAsFloat(row.field(0).asFloat());
    if (OsDetalhe.numberOf(u"ICMS"_s) != 0)
        return;
    if (row.open(u"select estado from cliente where fantasia="_s + db::quote(Os.textOf(u"CLIENTE"_s)) + u" limit 1"_s) && !row.isEmpty())
        estadoCliente_ = row.field(0).asString();
    QString estado = shell::cfg::get(hub_.settings, shell::cfg::EstadoEmpresa);
    if (!estado.isEmpty() && estadoCliente_ != estado)
        return;
    if (estado.isEmpty())
        say(nick() + u" o Estado da sua Empresa Está em Branco, entre na Função de Configuração e Cadastre-o, Vou assumir o Estado do Cliente [ "_s
                + estadoCliente_ + u" ] !!!"_s,
            u"Atenção"_s, ui::clYellow);
    estado = estadoCliente_;
    if (row.open(u"select icmsvenda from estado where descricao="_s + db::quote(estado) + u" limit 1"_s) && !row.isEmpty()) {
        if (row.field(0).asFloat() == 0)
            say(nick() + u" o Icms de Venda do Estado [ "_s + estado + u" ] está Zerado Verifique !!!"_s, u"Atenção"_s, ui::clYellow);
        OsDetalhe.fieldByName(u"ICMS"_s).setAsFloat(row.field(0).asFloat());
    } else
        say(nick() + u" o Estado [ "_s + estado + u" ] não está Cadastrado, não posso definir ICMS Verifique !!!"_s, u"Atenção"_s,
            ui::clYellow);
}

void TOficinaDb::TotalizaOrdemServico()
{
    const double v = somaItens() - Os.numberOf(u"DESCONTOTOTAL"_s) + Os.numberOf(u"acrescimototal"_s);
    data::DocumentRecord r;
    r.kind = kind().code.toString();
    r.header = {{u"TOTAL"_s, v}};
    r.headerRecno = QString::number(Os.fieldByName(u"RECNO"_s).asInteger());
    if (data::post(data::moduleOf(hub_), kind(), r, nullptr, {.audit = u"Oficina"_s}))
        Os.showStored(u"TOTAL"_s, shell::FormatSqlFloat(v));
}

} // namespace workshop::internal

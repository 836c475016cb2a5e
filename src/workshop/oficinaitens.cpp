// The workshop's item lines: entry by code, kit, maker's code, serial or
// description, the line filled from its product, the stock checks of the
// quantity, the line's amounts and discount limit, the checks before a
// line is saved, and its write and deletion with its stock and serial.
#include "workshop/oficinadb.h"
#include "stock/api/stockrules.h"
#include "workshop/oficinainterno.h"
#include <QRegularExpression>
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

namespace workshop::internal {

using namespace Qt::StringLiterals;


std::optional<shell::Refusal> OficinaRules::podeAlterarCabecalho(const QString& tipo) const
{
    const bool os = tipo == data::documentKind(data::MovementKind::OS).tipo;
    const bool or_ = tipo == data::documentKind(data::MovementKind::Orcamento).tipo;
    if (((os && !tela_.direitos().ordemAlterar) || (or_ && !tela_.direitos().orcamentoAlterar)) && !tela_.convertendo())
        return shell::Refusal{.text = u", você não tem autorização para alterar este Registro, fale com seu Supervisor !!!"_s,
                              .kind = u"ERRO"_s, .title = u"Operação Incorreta"_s};
    return std::nullopt;
}

void TOficinaDb::Movimento::addTo(QJsonArray& moves, std::vector<data::RowInsert>& inserts) const
{
    if (estoque && quantidade != 0)
        moves.append(QJsonObject{{u"codigo"_s, codigo}, {u"empresa"_s, empresa}, {u"qtde"_s, quantidade}, {u"casas"_s, casas}});
    if (!serialVolta.isEmpty())
        inserts.push_back({u"serie"_s,
                           {data::RowValues{{u"Empresa"_s, empresa}, {u"Codigo"_s, codigo}, {u"CodigoBarra"_s, serialVolta}}},
                           {u"Empresa"_s, u"CodigoBarra"_s}});
}

// ------------------------------------------------------------------ typing

void TOficinaDb::digitar(db::Query& d, const QString& campo, const QString& texto)
{
    const QString f = campo.toUpper();
    if (!db::editing(d)) {
        if (&d == &OsDetalhe && (d.isEmpty() || !d.isOpen()))
            d.append();
        else
            d.edit();
    }
    const bool header = &d == &Os;
    if (header ? digitarCabecalho(d, f, texto) : digitarItem(d, f, texto))
        return;
    const QString old = d.textOf(f);
    d.fieldByName(f).setAsString(texto);
    try {
        header ? validarCabecalho(d, f) : validarItem(d, f);
    } catch (...) {
        if (db::editing(d))
            d.fieldByName(f).setAsString(old);
        throw;
    }
}

void TOficinaDb::setCampo(db::Query& d, const QString& campo, const QString& valor)
{
    d.fieldByName(campo).setAsString(valor);
    &d == &Os ? validarCabecalho(d, campo.toUpper()) : validarItem(d, campo.toUpper());
}

void TOficinaDb::setNumero(db::Query& d, const QString& campo, double valor)
{
    d.fieldByName(campo).setAsFloat(valor);
    &d == &Os ? validarCabecalho(d, campo.toUpper()) : validarItem(d, campo.toUpper());
}

// ------------------------------------------------------------------ item fields

void TOficinaDb::validarItem(db::Query& d, const QString& f)
{
    if (!validando_)
        return;
    if ((f == u"CODIGO"_s || f == u"CODIGOFORNECEDOR"_s) && d.state() == db::DatasetState::Edit) {
        d.cancel();
        say(u"Não é possível alterar um Ítem já digitado será necessário Excluir e depois incluir outra vez."_s,
            u"Operação Incorreta !!!"_s, ui::clYellow, u"ERRO"_s);
        stop();
    }
    if (f == u"DESCRICAO"_s)
        OsDetalheDescricaoValidate(d);
    else if (f == u"DESCONTO"_s)
        OsDetalheDESCONTOValidate(d);
    else if (f == u"COMISSAO"_s)
        d.fieldByName(u"VLCOMISSAO"_s).setAsFloat(OficinaRules::comissaoDaLinha(d.numberOf(u"TOTAL"_s), d.numberOf(u"COMISSAO"_s)));
    else if (f == u"VENDEDOR"_s) {
        const auto p = produto(d.textOf(u"CODIGO"_s));
        db::Query row(&hub_.ZivaraRede);
        if (p && num(*p, u"COMISSAOPRODUTO"_s) > 0)
            setNumero(d, u"COMISSAO"_s, num(*p, u"COMISSAOPRODUTO"_s));
        else if (p && num(*p, u"comissaovalorproduto"_s) > 0) {
            d.fieldByName(u"VLCOMISSAO"_s).setAsFloat(num(*p, u"comissaovalorproduto"_s));
            if (d.numberOf(u"TOTAL"_s) != 0)
                d.fieldByName(u"COMISSAO"_s).setAsFloat(d.numberOf(u"VLCOMISSAO"_s) * 100 / d.numberOf(u"TOTAL"_s));
        } else if (!d.textOf(f).isEmpty()
                   && row.open(u"select percentual from vendedor where nome="_s + db::quote(d.textOf(f)) + u" limit 1"_s) && !row.isEmpty())
            setNumero(d, u"COMISSAO"_s, row.field(0).asFloat());
    }
}

bool TOficinaDb::digitarItem(db::Query& d, const QString& f, const QString& texto)
{
    if (f == u"RECNO"_s || f == u"TOTAL"_s) {
        say(nick() + u" os Campos em Cinza não podem ser Alterados !!!"_s, u"Atenção"_s, ui::clRed);
        return true;
    }
    if (f == u"CODIGO"_s)
        OsDetalheCodigoSetText(d, texto);
    else if (f == u"CODIGOFORNECEDOR"_s)
        OsDetalheCodigoFornecedorSetText(d, texto);
    else if (f == u"DESCRICAO"_s)
        OsDetalheDescricaoSetText(d, texto);
    else if (f == u"UNIDADE"_s)
        d.fieldByName(f).setAsString(texto.trimmed().toUpper());
    else if (f == u"QTDE"_s)
        OsDetalheQtdeSetText(d, texto);
    else if (f == u"DESCONTO"_s || f == u"ACRESCIMO"_s || f == u"VLDESCONTO"_s || f == u"PRECOVENDA"_s)
        linhaPorTexto(d, f, texto);
    else if (f == u"VENDEDOR"_s) {
        const QString name = shell::UpperCaseNoQuotes(texto);
        if (name.isEmpty()) {
            for (const char* c : {"VENDEDOR", "COMISSAO", "VLCOMISSAO"})
                d.fieldByName(QString::fromLatin1(c)).setNull();
            return true;
        }
        db::Query row(&hub_.ZivaraRede);
        if (!row.open(u"select recno from vendedor where nome="_s + db::quote(name) + u" limit 1"_s) || row.isEmpty()) {
            say(nick() + u", Funcionário não Cadastrado !!!"_s, u"Atenção"_s, ui::clRed);
            return true;
        }
        setCampo(d, f, name);
    } else if (f == u"VLCOMISSAO"_s) {
        const double v = shell::ParseFloatText(texto);
        if (d.numberOf(u"TOTAL"_s) != 0)
            setNumero(d, u"COMISSAO"_s, v * 100 / d.numberOf(u"TOTAL"_s));
    } else
        return false;
    return true;
}

void TOficinaDb::OsDetalheCodigoSetText(db::Query& d, const QString& texto)
{
    const QString c = shell::UpperCaseNoQuotes(texto);
    const QString atual = d.textOf(u"CODIGO"_s);
    if (!atual.isEmpty() && atual != c) {
        say(u"Não é Permitido alterar um Código Digitado !!! Exclua o Registro e inclua Outro."_s, u"Atenção"_s, ui::clYellow);
        return;
    }
    // A code typed without its zeros is the one product it pads to.
    const QString codigo = produto(c) || expandirKit(c) ? c : comZeros(c);
    if (codigo.isEmpty()) {
        say(u"Código do Produto / Serviço ["_s + c + u"] não Existe !!! Digite o código inteiro, com os seus zeros, ou tecle F2 "
                "(Produtos) para procurar o Produto / Serviço pela descrição."_s,
            u"Atenção"_s, ui::clRed);
        return;
    }
    if (!db::editing(d))  // a kit's parts were entered in the line's stead
        return;
    const auto p = produto(codigo);
    if (!p)
        return;
    const QString kindName = txt(*p, u"TIPOPRODUTO"_s);
    const bool orcamento = Os.textOf(u"TIPO"_s) != data::documentKind(data::MovementKind::OS).tipo;
    if (!orcamento && num(*p, u"SALDO"_s) <= 0 && !shell::cfg::get(hub_.settings, shell::cfg::EstoqueNegativo) && kindName != u"Serviço"_s) {
        say(u"Produto com Saldo Insuficiente = "_s + shell::FormatGeneral(num(*p, u"SALDO"_s)) + u" !!!"_s, u"Atenção"_s, ui::clYellow);
        return;
    }
    const QString oldCode = d.textOf(u"CODIGO"_s), oldDescription = d.textOf(u"DESCRICAO"_s);
    try {
        d.fieldByName(u"CODIGO"_s).setAsString(codigo);
        setCampo(d, u"DESCRICAO"_s, txt(*p, u"DESCRICAO"_s));
    } catch (...) {
        if (db::editing(d)) {
            d.fieldByName(u"CODIGO"_s).setAsString(oldCode);
            d.fieldByName(u"DESCRICAO"_s).setAsString(oldDescription);
        }
        throw;
    }
    d.fieldByName(u"CONVERTE"_s).setAsString(kindName.left(1));
    d.fieldByName(u"PRECOUNITARIO"_s).setAsFloat(num(*p, u"PRECOCUSTO"_s));
}

QString TOficinaDb::comZeros(const QString& codigo) const
{
    bool digits = !codigo.isEmpty();
    for (const QChar ch : codigo)
        digits = digits && ch.isDigit();
    if (!digits)
        return {};
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select codigo from estoque where empresa="_s + db::quote(Os.textOf(u"EMPRESA"_s)) + u" and codigo like "_s
                + db::quote(u"%"_s + codigo) + u" and codigo regexp '^0+[0-9]+$' and trim(leading '0' from codigo)="_s
                + db::quote(QString(codigo).remove(QRegularExpression(u"^0+"_s))) + u" limit 2"_s)
        || q.recordCount() != 1)
        return {};
    return q.field(0).asString();
}

bool TOficinaDb::expandirKit(const QString& codigo)
{
    db::Query kit(&hub_.ZivaraRede);
    if (!kit.open(u"select * from kit where kitcodigo="_s + db::quote(codigo) + u" order by recno"_s) || kit.isEmpty())
        return false;
    OsDetalhe.cancel();
    const bool os = Os.textOf(u"TIPO"_s) == data::documentKind(data::MovementKind::OS).tipo;
    const QString empresa = Os.textOf(u"EMPRESA"_s);
    data::LineRecord r;
    r.table = u"osdet"_s;
    data::RowInsert lines{u"osdet"_s, {}, {}};
    double added = 0;
    for (kit.first(); !kit.eof(); kit.next()) {
        const auto p = produto(kit.textOf(u"codigoproduto"_s));
        if (!p)
            continue;
        const double valor = kit.numberOf(u"valor"_s);
        const double a = valor > 0 ? valor : valor == 0 ? QualPreco(u"Free"_s, *p) : 0;
        const double qtde = kit.numberOf(u"kitqtde"_s);
        const QString kindName = txt(*p, u"TIPOPRODUTO"_s);
        lines.rows.push_back({{u"Numero"_s, tela_.numero()}, {u"Empresa"_s, empresa},
                              {u"data"_s, Os.fieldByName(u"DATA"_s).asDate().toString(u"yyyy-MM-dd"_s)},
                              {u"tipo"_s, Os.textOf(u"TIPO"_s)}, {u"codigo"_s, txt(*p, u"CODIGO"_s)},
                              {u"codigofornecedor"_s, txt(*p, u"CODIGOFORNECEDOR"_s)}, {u"descricao"_s, txt(*p, u"DESCRICAO"_s)},
                              {u"detalhada"_s, txt(*p, u"DETALHADA"_s)}, {u"unidade"_s, txt(*p, u"UNIDADE"_s)},
                              {u"qtde"_s, qtde}, {u"precovenda"_s, a}, {u"total"_s, a * qtde}, {u"converte"_s, kindName.left(1)}});
        if (kindName != u"Matéria Prima"_s)
            added += a * qtde;
        if (os && holdsStock(kindName))
            r.estoque.append(QJsonObject{{u"codigo"_s, txt(*p, u"CODIGO"_s)}, {u"empresa"_s, empresa}, {u"qtde"_s, qtde},
                                         {u"casas"_s, shell::MoneyDecimals()}});
    }
    r.inserts.push_back(lines);
    const bool written = postarComTotal(r, QString(), added, u"Falha ao gravar o Kit "_s + codigo);
    if (!written)
        itemWriteFailed(u"o Kit ["_s + codigo + u"]"_s);
    AbrirDocumento(empresa, tela_.numero());
    stop();
}

void TOficinaDb::OsDetalheCodigoFornecedorSetText(db::Query& d, const QString& texto)
{
    const QString c = shell::UpperCaseNoQuotes(texto);
    if (!d.textOf(u"CODIGO"_s).isEmpty()) {
        const bool was = std::exchange(validando_, false);
        d.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(c);
        validando_ = was;
        if (const auto p = produto(d.textOf(u"CODIGO"_s)))
            d.fieldByName(u"CONVERTE"_s).setAsString(txt(*p, u"TIPOPRODUTO"_s).left(1));
        return;
    }
    const QString atual = d.textOf(u"CODIGOFORNECEDOR"_s);
    if (!atual.isEmpty() && atual != c && d.state() != db::DatasetState::Insert) {
        say(u"Não é Permitido alterar um Código Digitado !!! Exclua o Registro e inclua Outro."_s, u"Erro"_s, ui::clYellow);
        return;
    }
    const QString empresa = Os.textOf(u"EMPRESA"_s);
    const int descartar = int(shell::ParseIntegerText(shell::cfg::get(hub_.settings, shell::cfg::DescartarDigitos)));
    const QString t = descartar > 0 ? c.mid(descartar, 30) : c;
    db::Query p(&hub_.ZivaraRede);
    p.open(u"select codigo from estoque where empresa="_s + db::quote(empresa) + u" and codigofornecedor="_s + db::quote(t) + u" limit 1"_s);
    if (descartar > 0 && p.isEmpty()) {
        say(nick() + u" Código de Produto do Fabricante não Existe"_s, u"Atenção"_s, ui::clRed);
        stop();
    }
    QString codigo;
    if (!p.isEmpty()) {
        codigo = p.field(0).asString();
        const auto prod = produto(codigo);
        if (prod && num(*prod, u"SALDO"_s) <= 0 && !shell::cfg::get(hub_.settings, shell::cfg::EstoqueNegativo)
            && txt(*prod, u"TIPOPRODUTO"_s) == u"Produto"_s
            && Os.textOf(u"TIPO"_s) != data::documentKind(data::MovementKind::Orcamento).tipo) {
            say(u"Produto com Saldo Insuficiente = "_s + shell::FormatGeneral(num(*prod, u"SALDO"_s)) + u" !!!"_s, u"Atenção"_s, ui::clYellow);
            return;
        }
    } else {
        // A serial number: received by a purchase and still in stock.
        db::Query serial(&hub_.ZivaraRede);
        if (!serial.open(u"select empresa,codigobarra from seriecp where codigobarra="_s + db::quote(c) + u" limit 1"_s) || serial.isEmpty()) {
            say(nick() + u" Código de Produto do Fabricante não Existe"_s, u"Atenção"_s, ui::clRed);
            return;
        }
        db::Query stocked(&hub_.ZivaraRede);
        if (!stocked.open(u"select codigo from serie where empresa="_s + db::quote(serial.textOf(u"empresa"_s)) + u" and codigobarra="_s
                          + db::quote(c) + u" limit 1"_s)
            || stocked.isEmpty()) {
            say(nick() + u" Serial ["_s + c + u"] não disponivel no estoque !!"_s, u"Atenção"_s, ui::clRed);
            return;
        }
        codigo = stocked.field(0).asString();
        if (!produto(codigo)) {
            say(nick() + u" Código ["_s + codigo + u"] do produto no cadastro do serial no existe !!!"_s, u"Atenção"_s, ui::clRed);
            return;
        }
    }
    const auto prod = produto(codigo);
    const bool was = std::exchange(validando_, false);
    d.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(c);
    d.fieldByName(u"CODIGO"_s).setAsString(codigo);
    validando_ = was;
    try {
        setCampo(d, u"DESCRICAO"_s, txt(*prod, u"DESCRICAO"_s));
    } catch (...) {
        if (db::editing(d))
            for (const char* f : {"CODIGO", "CODIGOFORNECEDOR", "DESCRICAO"})
                d.fieldByName(QString::fromLatin1(f)).setNull();
        throw;
    }
    d.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(c);
    d.fieldByName(u"CONVERTE"_s).setAsString(txt(*prod, u"TIPOPRODUTO"_s).left(1));
}

void TOficinaDb::OsDetalheDescricaoSetText(db::Query& d, const QString& texto)
{
    const QString x = shell::UpperCaseNoQuotes(texto);
    const QString atual = d.textOf(u"DESCRICAO"_s);
    if (!atual.isEmpty() && atual != x && d.state() != db::DatasetState::Insert) {
        say(u"Não é Permitido alterar um Descrição Digitada !!! Exclua o Registro e inclua Outro."_s, u"Atenção"_s, ui::clYellow);
        return;
    }
    if (x.isEmpty())
        return;
    const auto byDescription = [&]() -> QString {
        db::Query p(&hub_.ZivaraRede);
        p.open(u"select codigo from estoque where empresa="_s + db::quote(Os.textOf(u"EMPRESA"_s)) + u" and descricao="_s + db::quote(x)
               + u" limit 1"_s);
        return p.isEmpty() ? QString() : p.field(0).asString();
    };
    QString codigo = byDescription();
    if (codigo.isEmpty()) {
        if (!ask(nick() + u", Descrição de Produto / Serviço não Existe deseja Criar?"_s, u"Responda-me"_s))
            return;
        // The product is made in its register; the line takes it when it is there.
        shell::Screens::openIfPublished(hub_, QString(stock::screens::TEstoqueCadastro), {x});
        codigo = byDescription();
        if (codigo.isEmpty())
            return;
    }
    const auto p = produto(codigo);
    d.fieldByName(u"CODIGO"_s).setAsString(codigo);
    setCampo(d, u"DESCRICAO"_s, txt(*p, u"DESCRICAO"_s));
    d.fieldByName(u"CONVERTE"_s).setAsString(txt(*p, u"TIPOPRODUTO"_s).left(1));
}

void TOficinaDb::OsDetalheDescricaoValidate(db::Query& d)
{
    if (d.state() == db::DatasetState::Edit) {
        d.cancel();
        say(u"Não é possível alterar um Ítem já digitado será necessário Excluir e depois incluir outra vez."_s,
            u"Operação Incorreta !!!"_s, ui::clYellow, u"ERRO"_s);
        stop();
    }
    const auto p = produto(d.textOf(u"CODIGO"_s));
    if (p) {
        const QString kindName = txt(*p, u"TIPOPRODUTO"_s);
        const double saldo = num(*p, u"SALDO"_s);
        if (saldo <= 0 && !shell::cfg::get(hub_.settings, shell::cfg::EstoqueNegativo)
            && Os.textOf(u"TIPO"_s) != data::documentKind(data::MovementKind::Orcamento).tipo && kindName == u"Produto"_s) {
            say(u"Produto com Saldo Insuficiente = "_s + shell::FormatGeneral(saldo) + u" !!!"_s, u"Atenção"_s, ui::clRed);
            d.cancel();
            stop();
        }
        d.fieldByName(u"PRECOVENDA"_s).setAsFloat(precoDoItem(*p, false));
        if (num(*p, u"MINIMO"_s) > saldo && kindName == u"Produto"_s)
            say(u"Produto com Saldo Abaixo do mínimo Definido !!!"_s, u"Atenção"_s, ui::clYellow);
        d.fieldByName(u"DETALHADA"_s).setAsString(txt(*p, u"DETALHADA"_s));
        d.fieldByName(u"UNIDADE"_s).setAsString(txt(*p, u"UNIDADE"_s));
        d.fieldByName(u"SITTRIB"_s).setAsString(txt(*p, u"TRIBUTARIA"_s));
        d.fieldByName(u"CONVERTE"_s).setAsString(kindName.left(1));
        d.fieldByName(u"QTDE"_s).setAsFloat(0);
        if (shell::ParseIntegerText(shell::cfg::get(hub_.settings, shell::cfg::DescartarDigitos)) == 0)
            d.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(txt(*p, u"CODIGOFORNECEDOR"_s));
        if (txt(*p, u"COBRARICMS"_s) == u"T"_s)
            Icms(*p);
        d.fieldByName(u"TOTAL"_s).setAsFloat(0);
        tela_.focarColuna(u"QTDE"_s);
        if ((num(*p, u"PRECOPROMOCAOREVENDA"_s) > 0 || num(*p, u"PRECOPROMOCAO"_s) > 0 || num(*p, u"PRECOREVENDA"_s) > 0)
            && shell::cfg::get(hub_.settings, shell::cfg::PrecoCliente).trimmed().isEmpty())
            tela_.escolherPreco();
    }
}

void TOficinaDb::OsDetalheQtdeSetText(db::Query& d, const QString& texto)
{
    const double v = shell::ParseFloatText(texto);
    const double q = d.numberOf(u"QTDE"_s);
    // The quantity is weighed against the balance as it stands now.
    produtoLido_.reset();
    const auto p = produto(d.textOf(u"CODIGO"_s));
    if (v >= 0 && p) {
        const QString kindName = txt(*p, u"TIPOPRODUTO"_s);
        const double saldo = num(*p, u"SALDO"_s);
        const bool produto = kindName == u"Produto"_s;
        const bool orcamento = Os.textOf(u"TIPO"_s) == data::documentKind(data::MovementKind::Orcamento).tipo;
        if (num(*p, u"MINIMO"_s) > saldo && produto)
            say(u"Produto com Saldo Abaixo do mínimo Definido !!!"_s, u"Atenção"_s, ui::clRed);
        bool take = true;
        if (shell::cfg::get(hub_.settings, shell::cfg::EstoqueNegativo)) {
            if (saldo < T(v - q) && produto)
                say(u"Saldo do Produto Ficará Negativo = "_s + shell::FormatGeneral(T(saldo - (v - q))), u"Atenção"_s, ui::clYellow);
        } else if (saldo == 0 && v > q && !orcamento && produto) {
            say(u"Produto com Saldo Zerado !!!"_s, u"Atenção"_s, ui::clYellow);
            take = false;
        } else if (saldo < T(v - q) && !orcamento && produto) {
            say(u"Saldo de Estoque Insuficiente. Disponível apenas:"_s + shell::FormatGeneral(saldo), u"Atenção"_s, ui::clRed);
            take = false;
        }
        if (take)
            d.fieldByName(u"QTDE"_s).setAsFloat(v);
    }
    totalDaLinha(d, true);
    comissaoDaLinha(d);
}

void TOficinaDb::totalDaLinha(db::Query& d, bool manterDesconto)
{
    // The discount is a share of the price with its surcharge, and a unit
    // comes to that price less it, as the coupon sells it: the surcharge's
    // value on each unit is kept on the line, for the coupon sells by it.
    // A new quantity keeps the unit's discount as it stands, typed as a
    // value or not.
    const double P = d.numberOf(u"PRECOVENDA"_s), Q = d.numberOf(u"QTDE"_s), dd = d.numberOf(u"DESCONTO"_s),
                 a = d.numberOf(u"ACRESCIMO"_s);
    const double inc = OficinaRules::acrescimoPorUnidade(P, a);
    const double vl = manterDesconto ? d.numberOf(u"VLDESCONTO"_s) : OficinaRules::descontoPorUnidade(P + inc, dd);
    d.fieldByName(u"VLACRESCIMO"_s).setAsFloat(inc);
    d.fieldByName(u"VLDESCONTO"_s).setAsFloat(vl);
    d.fieldByName(u"TOTAL"_s).setAsFloat(OficinaRules::totalDaLinha(Q, P + inc, vl));
}

void TOficinaDb::comissaoDaLinha(db::Query& d)
{
    const double percentual = d.numberOf(u"COMISSAO"_s);
    if (percentual != 0)
        d.fieldByName(u"VLCOMISSAO"_s).setAsFloat(OficinaRules::comissaoDaLinha(d.numberOf(u"TOTAL"_s), percentual));
}

void TOficinaDb::linhaPorTexto(db::Query& d, const QString& f, const QString& texto)
{
    const double v = shell::ParseFloatText(texto.trimmed().isEmpty() ? u"0"_s : texto);
    const double P = d.numberOf(u"PRECOVENDA"_s), Q = d.numberOf(u"QTDE"_s), a = d.numberOf(u"ACRESCIMO"_s);
    if (f == u"DESCONTO"_s) {
        if (!OficinaRules::percentualValido(v))
            stop();
        const QString old = d.textOf(f);
        d.fieldByName(f).setAsFloat(v);
        try {
            validarItem(d, f);  // the discount limit first: a refused release changes nothing
        } catch (...) {
            d.fieldByName(f).setAsString(old);
            throw;
        }
        totalDaLinha(d);
    } else if (f == u"ACRESCIMO"_s) {
        if (!OficinaRules::percentualValido(v))
            stop();
        d.fieldByName(f).setAsFloat(v);
        totalDaLinha(d);
    } else if (f == u"VLDESCONTO"_s) {
        if (v < 0 || v > P)
            stop();
        const double inc = OficinaRules::acrescimoPorUnidade(P, a);
        const double vl = shell::RoundByPrecision(2, v);
        const QString old = d.textOf(u"DESCONTO"_s);
        d.fieldByName(u"DESCONTO"_s).setAsFloat(P + inc == 0 ? 0 : T(vl * 100 / (P + inc)));
        try {
            validarItem(d, u"DESCONTO"_s);
        } catch (...) {
            d.fieldByName(u"DESCONTO"_s).setAsString(old);
            throw;
        }
        d.fieldByName(u"VLACRESCIMO"_s).setAsFloat(inc);
        d.fieldByName(f).setAsFloat(vl);
        d.fieldByName(u"TOTAL"_s).setAsFloat(OficinaRules::totalDaLinha(Q, P + inc, vl));
    } else {
        // A typed price: the total and the discount's value follow it.
        d.fieldByName(f).setAsFloat(v);
        totalDaLinha(d);
    }
    comissaoDaLinha(d);
}

void TOficinaDb::OsDetalheDESCONTOValidate(db::Query& d)
{
    const double maximo = shell::ParseFloatText(shell::cfg::get(hub_.settings, shell::cfg::DescontoMaximo));
    const double desconto = d.numberOf(u"DESCONTO"_s);
    if (maximo <= 0 || desconto <= maximo)
        return;
    say(nick() + u" Desconto superior ao Máximo permitido na configuração que é de ("_s + shell::FormatNumberText(maximo, 2)
            + u" %). Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"_s,
        u"Liberação de Desconto !!!"_s, ui::clYellow);
    if (!tela_.liberar(u"Liberação de Desconto"_s, u"oficinaliberadesconto"_s,
                       u"Liberada Desconto superior ao Configurado o Cliente(a) "_s + Os.textOf(u"CLIENTE"_s) + u" Número:"_s
                           + Os.textOf(u"NUMERO"_s) + u" Produto:"_s + d.textOf(u"CODIGO"_s) + u" Desconto de "_s
                           + d.textOf(u"DESCONTO"_s) + u"%"_s))
        stop();
}

// ------------------------------------------------------------------ the line's life

void TOficinaDb::OsDetalheBeforeInsert(db::Query&)
{
    QtdeAnterior = 0;
    UnidadeAnterior.clear();
    produtoLido_.reset();
    unidadeLida_.reset();
    if (!tela_.incluirHabilitado())
        stop();
    if (pagamentosBloqueiam()) {
        mensagemPagamentos();
        stop();
    }
}

// A concluded order takes no new or changed line but from a holder of the
// payments right.
void TOficinaDb::linhaConcluida(db::Query& d)
{
    if (!Os.textOf(u"CONCLUSAOSERVICO"_s).isEmpty() && !tela_.direitos().alterarComPagamento) {
        say(nick() + u" não é possível alterar uma Ordem de Serviço que já tenha sido preenchida a Data/Hora da Conclusão dos Serviços. "_s,
            u"Atenção"_s, ui::clYellow, u"ERRO"_s);
        d.cancel();
        stop();
    }
}

void TOficinaDb::OsDetalheAfterInsert(db::Query& d)
{
    linhaConcluida(d);
    tela_.focarColuna(u"CODIGO"_s);
}

void TOficinaDb::OsDetalheBeforeEdit(db::Query&)
{
    produtoLido_.reset();
    unidadeLida_.reset();
    const QString numero = tela_.numero();
    if ((!tela_.convertendo() && !tela_.direitos().ordemAlterar && numero.startsWith(data::kind::ServiceOrder))
        || (!tela_.direitos().orcamentoAlterar && numero.startsWith(data::kind::Quote))) {
        say(nick() + u" você não tem direito a alterar esse lançamento"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        stop();
    }
    if (pagamentosBloqueiam()) {
        mensagemPagamentos();
        stop();
    }
}

void TOficinaDb::OsDetalheAfterEdit(db::Query& d)
{
    linhaConcluida(d);
    QtdeAnterior = d.numberOf(u"QTDE"_s);
    UnidadeAnterior = d.textOf(u"UNIDADE"_s);
}

void TOficinaDb::OsDetalheBeforePost(db::Query& d)
{
    const QString tipo = Os.textOf(u"TIPO"_s);
    const bool editing = d.state() == db::DatasetState::Edit;
    const bool os = tipo == data::documentKind(data::MovementKind::OS).tipo;
    if (((editing && os && !tela_.direitos().ordemAlterar) || (!os && !tela_.direitos().orcamentoAlterar)) && !tela_.convertendo()) {
        say(nick() + u", você não tem autorização para alterar este Registro, fale com seu Supervisor !!!"_s, u"Operação Incorreta"_s,
            ui::clRed, u"ERRO"_s);
        d.cancel();
        stop();
    }
    const auto refuse = [&](const QString& text, const QString& column) {
        say(text, u"Atenção"_s, ui::clRed);
        tela_.focarColuna(column);
        stop();
    };
    d.fieldByName(u"EMPRESA"_s).setAsString(Os.textOf(u"EMPRESA"_s));
    d.fieldByName(u"DATA"_s).assign(Os.fieldByName(u"DATA"_s));
    if (d.textOf(u"CODIGO"_s).isEmpty())
        refuse(u"Código do Produto / Serviço não pode Ficar em Branco !!!"_s, u"CODIGO"_s);
    const auto p = produto(d.textOf(u"CODIGO"_s));
    if (!p)
        refuse(u"Código do Produto / Serviço não Existe !!!"_s, u"CODIGO"_s);
    if (d.textOf(u"DESCRICAO"_s).isEmpty())
        refuse(u"Descrição do Produto / Serviço não pode Ficar em Branco !!!"_s, u"DESCRICAO"_s);
    // The code's product bears the description most often: another of the
    // company's products is looked for only when it does not.
    db::Query row(&hub_.ZivaraRede);
    if (txt(*p, u"DESCRICAO"_s) != d.textOf(u"DESCRICAO"_s)
        && (!row.open(u"select recno from estoque where descricao="_s + db::quote(d.textOf(u"DESCRICAO"_s)) + u" and empresa="_s
                      + db::quote(d.textOf(u"EMPRESA"_s)) + u" limit 1"_s)
            || row.isEmpty()))
        refuse(u"Descrição de Produto ["_s + d.textOf(u"DESCRICAO"_s) + u" "_s + d.textOf(u"EMPRESA"_s) + u"] não Existe !!!"_s,
               u"DESCRICAO"_s);
    if (d.numberOf(u"QTDE"_s) < 0)
        refuse(u"Quantidade do Produto / Serviço tem que ser Maior ou Igual a 0 !!!"_s, u"QTDE"_s);
    if (d.numberOf(u"QTDE"_s) == 0
        && !ask(u"Quantidade do Produto / Serviço está igual a Zero isto está correto ?"_s, u"Responda-me"_s)) {
        tela_.focarColuna(u"QTDE"_s);
        stop();
    }
    const QString vendedor = d.textOf(u"VENDEDOR"_s);
    if (!vendedor.isEmpty()
        && (!row.open(u"select recno from vendedor where nome="_s + db::quote(vendedor) + u" limit 1"_s) || row.isEmpty()))
        refuse(u"Funcionário não Cadastrado !!!"_s, u"VENDEDOR"_s);
    if (tela_.opcoes().servicoFuncionarioExige && vendedor.isEmpty())
        refuse(u"Funcionário Comissionado não pode ficar em Branco: escolha-o na coluna Funcionário do Ítem. Se ele não for obrigatório, "
               "desligue a opção \"Exigir o funcionário no serviço\" em Configuração Global, página Geral da Rede, Oficina, Atendimento."_s,
               u"VENDEDOR"_s);
    d.fieldByName(u"NUMERO"_s).setAsString(tela_.numero());
    d.fieldByName(u"TIPO"_s).setAsString(data::documentKind(ordem() ? data::MovementKind::OS : data::MovementKind::Orcamento).tipo.toString());
    if (tela_.opcoes().calculeQtde) {
        const QDateTime start = d.fieldByName(u"INICIOSERVICO"_s).asDateTime(), end = d.fieldByName(u"TERMINOSERVICO"_s).asDateTime();
        if (start.isValid() && end.isValid() && start < end) {
            d.fieldByName(u"QTDE"_s).setAsFloat(double(start.secsTo(end)) / 3600.0);
            totalDaLinha(d, true);
        }
    }
    comissaoDaLinha(d);
    // The unit is checked before the save, so that a line is never stored
    // without its stock movement.
    // A unit found registered is read once an order.
    unidadeLida_.reset();
    if (ordem() && !tela_.convertendo() && holdsStock(txt(*p, u"TIPOPRODUTO"_s))) {
        const QString unit = d.textOf(u"UNIDADE"_s);
        if (unidadesDe_ != tela_.numero()) {
            unidades_.clear();
            unidadesDe_ = tela_.numero();
        }
        auto known = unidades_.constFind(unit);
        if (known == unidades_.cend()) {
            if (!row.open(u"select relacao from unidade where descricao="_s + db::quote(unit) + u" limit 1"_s) || row.isEmpty())
                refuse(nick() + u", "_s + stock::unitNotRegisteredText(unit), u"UNIDADE"_s);
            known = unidades_.insert(unit, row.field(0).asFloat());
        }
        unidadeLida_ = UnidadeLida{unit, *known};
    }
}

TOficinaDb::Movimento TOficinaDb::movimentoDe(const db::Query& d, double quantidade, bool sempre, const QString& unidade) const
{
    Movimento m;
    m.codigo = d.textOf(u"CODIGO"_s);
    m.empresa = d.textOf(u"EMPRESA"_s).isEmpty() ? Os.textOf(u"EMPRESA"_s) : d.textOf(u"EMPRESA"_s);
    m.casas = shell::MoneyDecimals();
    if (!sempre && (!ordem() || tela_.convertendo()))
        return m;
    // The line being posted takes the product and unit its checks read;
    // the stored lines of a whole order read theirs afresh.
    const bool linha = db::editing(d);
    if (!linha)
        produtoLido_.reset();
    const auto p = produto(m.codigo, m.empresa);
    if (!p)
        return m;
    if (holdsStock(txt(*p, u"TIPOPRODUTO"_s))) {
        double relacao = 1;
        const QString unit = unidade.isEmpty() ? d.textOf(u"UNIDADE"_s) : unidade;
        if (unit != txt(*p, u"UNIDADE"_s)) {
            db::Query u(&hub_.ZivaraRede);
            const double read = linha && unidadeLida_ && unidadeLida_->descricao == unit ? unidadeLida_->relacao
                                : u.open(u"select relacao from unidade where descricao="_s + db::quote(unit) + u" limit 1"_s)
                                        && !u.isEmpty()
                                    ? u.field(0).asFloat()
                                    : 0;
            if (read != 0)
                relacao = read;
        }
        m.estoque = true;
        m.quantidade = quantidade * relacao;
    }
    return m;
}

void TOficinaDb::itemWriteFailed(const QString& what) const
{
    say(nick() + u", não foi possível gravar "_s + what + u", nada foi alterado: "_s + data::moduleOf(hub_).lastWriteError, u"Atenção"_s,
        ui::clRed, u"ERRO"_s);
    stop();
}

// The line's rows written with the order's new total, under the header's
// lock: the total of the other lines read in the same transaction.
bool TOficinaDb::postarComTotal(const data::LineRecord& r, const QString& excluido, double proprio, const QString& assunto,
                                data::PostResult* result)
{
    const QString headerRecno = QString::number(Os.fieldByName(u"RECNO"_s).asInteger());
    double total = 0;
    // Lines that cannot be summed leave the whole write undone, the table told.
    QString somaRecusada;
    bool negativo = false;
    bool written = false;
    try {
        written = data::post(
            data::moduleOf(hub_), kind(), {data::RowLock{u"os"_s, {{u"recno"_s, headerRecno}}, u"DescontoTotal,AcrescimoTotal"_s}},
            std::function<data::LineRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
                data::LineRecord laid = r;
                const auto soma = lerSomaLinhas(excluido, somaRecusada);
                if (!soma)
                    throw db::Error(somaRecusada.toStdString());
                total = soma->total + proprio - num(locked.front(), u"DESCONTOTOTAL"_s) + num(locked.front(), u"acrescimototal"_s);
                // The header's discount stands: lines that would leave the
                // order below nothing are not written.
                if (shell::RoundByPrecision(2, total) < 0) {
                    negativo = true;
                    throw db::Error("negative total");
                }
                laid.changes.push_back({.table = u"os"_s, .key = {{u"recno"_s, headerRecno}}, .set = {{u"total"_s, total}}});
                return laid;
            }),
            {.audit = u"Oficina"_s, .subject = assunto, .steps = "oficina"}, result);
    } catch (const db::Error&) {
        if (negativo) {
            say(nick() + u", o Total do Lançamento ficaria negativo ("_s + shell::FormatNumberText(total, 2)
                    + u"), pois o Desconto é de "_s + shell::FormatNumberText(Os.numberOf(u"DESCONTOTOTAL"_s), 2)
                    + u": diminua antes o Desconto em \"+ Descontos\"; nada foi alterado."_s,
                u"Atenção"_s, ui::clYellow);
            tela_.focar(u"DbDescontoTotal"_s);
            stop();
        }
        if (somaRecusada.isEmpty())
            throw;
        data::moduleOf(hub_).lastWriteError = somaRecusada;
    }
    if (written)
        Os.showStored(u"TOTAL"_s, shell::FormatSqlFloat(total));
    return written;
}

std::uint64_t TOficinaDb::writeLine(db::Query& d)
{
    const bool inserting = d.state() == db::DatasetState::Insert;
    const QString recno = inserting ? QString() : QString::number(d.fieldByName(u"RECNO"_s).asInteger());
    data::RowValues all = data::rowValues(d);
    all.remove(u"RECNO"_s);
    data::LineRecord r;
    r.table = u"osdet"_s;
    r.recno = recno;
    if (inserting)
        r.row = all;
    else
        for (const QString& f : d.changedFields())
            r.row.insert(f.toUpper(), all.value(f.toUpper()));
    // A new line moves its whole quantity; a saved line edited gives back
    // what it held in the unit it had and takes what it holds now, so that
    // a new unit moves its relation's worth even at the same quantity.
    const bool sameUnit = UnidadeAnterior.isEmpty() || UnidadeAnterior == d.textOf(u"UNIDADE"_s);
    Movimento m = movimentoDe(d, d.numberOf(u"QTDE"_s) - (!inserting && sameUnit ? QtdeAnterior : 0));
    if (!inserting && !sameUnit)
        m.quantidade += movimentoDe(d, -QtdeAnterior, false, UnidadeAnterior).quantidade;
    m.addTo(r.estoque, r.inserts);
    // A serial number of the stock leaves it with an order's line.
    const QString serial = d.textOf(u"CODIGOFORNECEDOR"_s);
    if (ordem() && !serial.isEmpty()) {
        db::Query s(&hub_.ZivaraRede);
        if (s.open(u"select recno from serie where empresa="_s + db::quote(m.empresa) + u" and codigobarra="_s + db::quote(serial)
                   + u" limit 1"_s)
            && !s.isEmpty())
            r.series << serial;
    }
    const auto p = produto(d.textOf(u"CODIGO"_s));
    const double own = p && txt(*p, u"TIPOPRODUTO"_s) != u"Matéria Prima"_s ? d.numberOf(u"TOTAL"_s) : 0;
    data::PostResult result;
    if (!postarComTotal(r, recno, own, u"Falha ao gravar o item "_s + tela_.numero() + u" "_s + d.textOf(u"CODIGO"_s), &result))
        itemWriteFailed(u"o Ítem"_s);
    return inserting ? result.lineRecno : 0;
}

void TOficinaDb::OsDetalheAfterPost(db::Query&)
{
    QtdeAnterior = 0;
    UnidadeAnterior.clear();
    produtoLido_.reset();
    unidadeLida_.reset();
}

void TOficinaDb::OsDetalheBeforeDelete(db::Query& d)
{
    produtoLido_.reset();
    unidadeLida_.reset();
    // A paid or concluded document loses no line, as it takes none.
    if (pagamentosBloqueiam()) {
        mensagemPagamentos();
        stop();
    }
    linhaConcluida(d);
    if (!ordem())
        return;
    const auto p = produto(d.textOf(u"CODIGO"_s));
    db::Query row(&hub_.ZivaraRede);
    if (p && holdsStock(txt(*p, u"TIPOPRODUTO"_s))
        && (!row.open(u"select recno from unidade where descricao="_s + db::quote(d.textOf(u"UNIDADE"_s)) + u" limit 1"_s) || row.isEmpty())) {
        say(nick() + u", "_s + stock::unitNotRegisteredText(d.textOf(u"UNIDADE"_s)), u"Atenção"_s, ui::clYellow);
        stop();
    }
}

TOficinaDb::Movimento TOficinaDb::linhaQueVolta(const db::Query& d) const
{
    Movimento m = movimentoDe(d, -d.numberOf(u"QTDE"_s));
    const QString serial = d.textOf(u"CODIGOFORNECEDOR"_s);
    if (ordem() && !serial.isEmpty()) {
        db::Query s(&hub_.ZivaraRede);
        if (s.open(u"select recno from seriecp where empresa="_s + db::quote(m.empresa) + u" and codigobarra="_s + db::quote(serial)
                   + u" limit 1"_s)
            && !s.isEmpty())
            m.serialVolta = serial;
    }
    return m;
}

void TOficinaDb::writeLineDeletion(db::Query& d)
{
    const QString recno = QString::number(d.fieldByName(u"RECNO"_s).asInteger());
    data::LineRecord r;
    r.table = u"osdet"_s;
    linhaQueVolta(d).addTo(r.estoque, r.inserts);
    r.changes.push_back({.table = u"osdet"_s, .key = {{u"recno"_s, recno}}, .remove = true});
    if (!postarComTotal(r, recno, 0, u"Falha ao excluir o item "_s + tela_.numero() + u" "_s + d.textOf(u"CODIGO"_s))) {
        say(nick() + u", não foi possível excluir o Ítem, nada foi alterado: "_s + data::moduleOf(hub_).lastWriteError, u"Atenção"_s,
            ui::clRed, u"ERRO"_s);
        stop();
    }
}

void TOficinaDb::OsDetalheAfterDelete(db::Query& d)
{
    if (d.isEmpty())
        tela_.focar(u"OsNumero"_s);
}

} // namespace workshop::internal

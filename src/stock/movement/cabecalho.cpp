// The header of a movement document: the defaults of a new one, the checks
// of its customer or supplier and salesperson, the credit limit, and the
// amounts typed into it (discount, surcharge, freight, commission, invoice
// number).
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <cmath>
#include "shell/cfg.h"

namespace stock {

using namespace internal;

namespace {

// A header write of the program's own: the header's before-edit handler is
// off meanwhile, so that the change-right checks do not refuse it.
struct OwnHeaderWrite {
    db::Query& venda;
    std::function<void(db::Query&)> saved;
    explicit OwnHeaderWrite(db::Query& v) : venda(v), saved(v.events.beforeEdit) { v.events.beforeEdit = {}; }
    ~OwnHeaderWrite() { venda.events.beforeEdit = saved; }
};

bool inKinds(Kind kind, std::initializer_list<Kind> kinds)
{
    for (Kind k : kinds)
        if (k == kind)
            return true;
    return false;
}

// Whether the sum passes the limit by at least a cent.
bool above(double value, double limit) { return std::llround((value - limit) * 100) > 0; }

} // namespace

// ------------------------------------------------------------------ new document

void TEstoqueArq::VendaAfterInsert(db::Query& d)
{
    remembered.UltimoVendedor.clear();
    remembered.SequenciaItem.clear();
    remembered.UltimaComissao = 0;
    screen_.detachLedgerGrid();
    screen_.setStatusText(0, QStringLiteral("Inclusão"));
    screen_.focusGrid(MovementScreen::Grid::Header,
                      screen_.columnShown(d, QStringLiteral("EMPRESA")) ? QString() : QStringLiteral("CLIENTE"), true);
    OwnHeaderWrite own(d);
    d.fieldByName(QStringLiteral("EMPRESA")).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    d.fieldByName(QStringLiteral("OPERADOR")).setAsString(nickname(hub_));
    d.fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    const Kind kind = screen_.kind();
    d.fieldByName(QStringLiteral("TIPO")).setAsString(kindCode(kind));
    const shell::cfg::TextSetting* memo = nullptr;
    switch (kind) {
    case Kind::Venda:
    case Kind::VendaConsignada: memo = &shell::cfg::VendaMemo; break;
    case Kind::OS: memo = &shell::cfg::ServicoMemo; break;
    case Kind::Orcamento: memo = &shell::cfg::OrcamentoMemo; break;
    case Kind::PrePedido: memo = &shell::cfg::PrePedidoMemo; break;
    case Kind::Pedido: memo = &shell::cfg::PedidoMemo; break;
    default: break;
    }
    if (memo)
        d.fieldByName(QStringLiteral("OBSERVACAO")).setAsString(shell::cfg::text(hub_.settings, *memo));
    if (kind != Kind::Compra)
        d.fieldByName(QStringLiteral("SERIE")).setAsString(remembered.UltimaSerie);
    if (inKinds(kind, {Kind::Venda, Kind::VendaConsignada})) {
        const QString customer = shell::cfg::text(hub_.settings, shell::cfg::VendaClientePadrao).trimmed();
        if (!customer.isEmpty())
            setFieldValue(d, QStringLiteral("CLIENTE"), customer);
    }
}

// ------------------------------------------------------------------ customer

void TEstoqueArq::VendaClienteValidate(db::Query& d, const QString&) { customerChecks(d, false); }

void TEstoqueArq::Venda1ClienteValidate(db::Query& d, const QString&) { customerChecks(d, true); }

void TEstoqueArq::customerChecks(db::Query& d, bool conversion)
{
    const QString nick = nickname(hub_);
    if (!state.DireitoAlterar && !(state.TabelaAtiva && state.TabelaAtiva->state() == db::DatasetState::Insert)) {
        say(nick + QStringLiteral(" Você não tem Direito a Alterar esta Tabela, operação Abortarda !!!"),
            QStringLiteral("Operação Incorreta !!!"), ui::clRed);
        screen_.CancelarClick();
        ui::quietAbort();
    }
    const QString name = txt(d, QStringLiteral("CLIENTE")).trimmed();
    if (name.isEmpty())
        return;
    const Kind kind = screen_.kind();
    if (kind == Kind::Orcamento) {
        const QString seller =
            firstValue(hub_, QStringLiteral("select vendedor from clipot where fantasia=") + db::quote(name) + QStringLiteral(" limit 0,1"));
        db::Query prospect(&hub_.ZivaraRede);
        const bool found = firstRow(hub_, prospect, QStringLiteral("select recno from clipot where fantasia=") + db::quote(name)
                                                        + QStringLiteral(" limit 0,1"));
        setFieldValue(d, QStringLiteral("VENDEDOR"), seller);
        if (conversion ? !seller.isEmpty() : found)
            return;
    }
    if (inKinds(kind, {Kind::Compra, Kind::CompraConsignada, Kind::PedidoFornecedor, Kind::DevolucaoConsignada,
                       Kind::EntradaInterno, Kind::DevolucaoCliente}))
        return;

    db::Query customer(&hub_.ZivaraRede);
    const QString byName = QStringLiteral("select * from cliente where Fantasia=") + db::quote(name) + QStringLiteral(" limit 0,1");
    if (!firstRow(hub_, customer, byName)) {
        if (ask(nick + QStringLiteral(", Cliente [") + name + QStringLiteral("] não Encontrado. Deseja Cadastra-lo "),
                QStringLiteral("Responda-me"))) {
            EditarCliente(hub_, name, txt(d, QStringLiteral("EMPRESA")), QString(), QString());
            if (!firstRow(hub_, customer, byName)) {
                say(QStringLiteral("Cliente não Cadastrado, Operacao Abortada !!!"), QStringLiteral("Atenção"), ui::clRed);
                d.fieldByName(QStringLiteral("CLIENTE")).setNull();
                ui::quietAbort();
            }
            return;
        }
        if (shell::cfg::isOn(hub_, shell::cfg::networkOption::clientevendaobrigacadastro)) {
            say(QStringLiteral("Cadastro do Cliente é Obrigatório, você pode definir na configuração se deve continuar sendo "
                               "obrigatório, porém a operação não pode ser continuada até que você realize o cadastro do "
                               "Cliente !!!"),
                QStringLiteral("Atenção"), ui::clRed);
            screen_.focusGrid(MovementScreen::Grid::Header, QString(), true);
            ui::quietAbort();
        }
        hub_.auditLog().WriteAuditLog(QStringLiteral("Aviso"), QStringLiteral("Foi informado para o usuário que deveria ser cadastrado o clien [")
                                                                   + name + QStringLiteral("] porém ele não fez o cadastro !!!"));
        return;
    }
    shell::cfg::setText(hub_.settings, shell::cfg::PrecoCliente, txt(customer, QStringLiteral("preco")).trimmed());
    if (qint64(num(customer, QStringLiteral("LIMITECREDITO"))) < 0) {
        say(nick + QStringLiteral(" Cliente Bloqueado !!!"), QStringLiteral("Operação Incorreta !!!"), ui::clRed);
        screen_.focusGrid(MovementScreen::Grid::Header, QStringLiteral("CLIENTE"), false);
        ui::quietAbort();
    }

    const qint64 days = shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::DiasAtrasoBloqueio));
    const auto release = [&](const QString& detail) {
        return hub_.rights().AuthorizeBySupervisor(QStringLiteral("Liberação de Cliente"), QStringLiteral("Supervisor"), detail, true,
                                                   ui::clTeal, 0);
    };
    const QString releaseText = QStringLiteral("Liberada Venda / Pedido para o Cliente(a) ") + name;
    if (days > 0 && shell::cfg::text(hub_.settings, shell::cfg::ClienteLiberado) != QLatin1String("T") && kind != Kind::Orcamento) {
        db::Query due(&hub_.ZivaraRede);
        const QDate limit = QDate::currentDate().addDays(-days);
        if (firstRow(hub_, due, QStringLiteral("select DataVencimento from recpag where Cliente=") + db::quote(name)
                                    + QStringLiteral(" and (tipo='2' or tipo='8') and DataVencimento is not null order by DataVencimento"))) {
            for (due.first(); !due.eof(); due.next()) {
                const QDate when = due.field(0).asDate();
                if (!when.isValid() || when > limit)
                    continue;
                say(nick + QStringLiteral(" Cliente com pendência Finançeira em aberto maior que a qtde de ")
                        + QStringLiteral("dias Suportavel que é = ") + QString::number(days)
                        + QStringLiteral(". Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
                    QStringLiteral("Cliente em Débito !!!"), ui::clYellow);
                if (!release(releaseText))
                    ui::quietAbort();
                shell::cfg::setText(hub_.settings, shell::cfg::ClienteLiberado, QStringLiteral("T"));
            }
        }
    } else if (!firstValue(hub_, QStringLiteral("select recno from recpag where Cliente=") + db::quote(name)
                                     + QStringLiteral(" and Tipo='8' limit 0,1"))
                    .isEmpty()) {
        say(nick + QStringLiteral(" Cliente com pendência Finançeira em Fundos Perdidos . Será necessário entrar com a Senha "
                                  "do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
            QStringLiteral("Cliente em Débito !!!"), ui::clYellow);
        if (!release(releaseText + QStringLiteral(" Fundos Perdidos !!!"))) {
            shell::cfg::setText(hub_.settings, shell::cfg::ClienteLiberado, QStringLiteral("F"));
            ui::quietAbort();
        }
    }

    state.EstadoCliente = txt(customer, QStringLiteral("ESTADO")).trimmed();
    if (txt(d, QStringLiteral("PLACA")).trimmed().isEmpty() && !txt(customer, QStringLiteral("ZONA")).trimmed().isEmpty())
        d.fieldByName(QStringLiteral("PLACA")).setAsString(txt(customer, QStringLiteral("ZONA")).trimmed());
    const QString seller = txt(customer, QStringLiteral("VENDEDOR")).trimmed();
    if (!seller.isEmpty())
        setFieldValue(d, QStringLiteral("VENDEDOR"), seller);
    else if (txt(d, QStringLiteral("VENDEDOR")).trimmed().isEmpty() && !shell::cfg::text(hub_.settings, shell::cfg::VendaVendedor).isEmpty())
        setFieldValue(d, QStringLiteral("VENDEDOR"), shell::cfg::text(hub_.settings, shell::cfg::VendaVendedor));
    const QString history = txt(customer, QStringLiteral("HISTORICO")).trimmed();
    if (!history.isEmpty() && inKinds(kind, {Kind::Venda, Kind::Pedido, Kind::VendaConsignada}))
        say(history, QStringLiteral("Atenção"), ui::clYellow, QStringLiteral("ERRO"));
    const QString company = txt(customer, QStringLiteral("EMPRESA")).trimmed();
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == QLatin1String("S") && !company.isEmpty()
        && company != txt(d, QStringLiteral("EMPRESA")).trimmed()
        && ask(QStringLiteral("Deseja Alterar a Empresa para a Empresa de Cadastro do Cliente que é [") + company + QStringLiteral("] ?"),
               QStringLiteral("Atenção !!!")))
        d.fieldByName(QStringLiteral("EMPRESA")).setAsString(company);
    return;
}

void TEstoqueArq::DividaPendente(const QString& customer, double amount) { creditCheck(customer, amount, true); }

void TEstoqueArq::keepReadsOf(const QString& party)
{
    internal::DocumentReads::Of document{screen_.kind(), state.TabelaCabecalho, txt(Venda(), QStringLiteral("NUMERO")), party};
    if (!(p_->reads.of == document))
        p_->reads = {.of = std::move(document)};
}

void TEstoqueArq::forgetDocumentReads() { p_->reads = {}; }

QString TEstoqueArq::partyPrice(const QString& party)
{
    keepReadsOf(party);
    std::optional<internal::DocumentReads::Party>& row = p_->reads.party;
    if (!row) {
        db::Query c(&hub_.ZivaraRede);
        // Assigned, not emplaced: clang takes the nested struct for one
        // without a default constructor.
        row = internal::DocumentReads::Party{};
        if (firstRow(hub_, c, QStringLiteral("select preco,limitecredito from cliente where Fantasia=") + db::quote(party)
                                  + QStringLiteral(" limit 0,1")))
            *row = {.found = true, .preco = c.field(0).asString().trimmed(), .limite = c.field(1).asFloat()};
    }
    return row->preco;
}

void TEstoqueArq::creditCheck(const QString& customer, double amount, bool fresh)
{
    if (fresh) {
        keepReadsOf(customer);
        p_->reads.party.reset();
    }
    const QString price = partyPrice(customer);
    internal::DocumentReads::Party& row = *p_->reads.party;
    if (!row.found)
        return;
    shell::cfg::setText(hub_.settings, shell::cfg::PrecoCliente, price);
    const double limit = row.limite;
    // The open receivables count only against a limit, read each time: a
    // sale of another workstation counts at once. The document's own open
    // titles are left out: `amount` is the whole document again.
    const db::Query& header = Venda();
    const QString number = header.isOpen() && !header.isEmpty() ? txt(header, QStringLiteral("NUMERO")).trimmed() : QString();
    const QString own = number.isEmpty() ? QString()
                                         : QStringLiteral(" and not (coalesce(Empresa,'')=")
                                               + db::quote(txt(header, QStringLiteral("EMPRESA")))
                                               + QStringLiteral(" and coalesce(Documento,'') like '") + db::likeEscape(number)
                                               + QStringLiteral("%')");
    const double open = limit > 0 ? shell::ParseFloatText(firstValue(hub_, QStringLiteral("select sum(ValorPrevisto) from recpag where Cliente=")
                                                                                + db::quote(customer)
                                                                                + QStringLiteral(" and (tipo='2' or tipo='8')") + own))
                                  : 0.0;
    const QString nick = nickname(hub_);
    if (limit > 0 && above(open + amount, limit)) {
        for (db::Query* q : {&Detalhe(), &Venda()})
            if (q->state() != db::DatasetState::Browse && q->state() != db::DatasetState::Inactive)
                q->cancel();
        say(nick + QStringLiteral(", este cliente está com Limite de Crédito Estourado ")
                + QStringLiteral("Será necessário quitar os débitos ou aumentar o Limite !!!"),
            QStringLiteral("Operação Cancelada..."), ui::clYellow);
        screen_.focusGrid(MovementScreen::Grid::Items, QString(), true);
        ui::quietAbort();
    }
    if (limit < 0) {
        say(nick + QStringLiteral(" este cliente está com Limite de Negativo, ")
                + QStringLiteral("Será necessário regularizar isso Primeiro !!!"),
            QStringLiteral("Operação Cancelada..."), ui::clYellow);
        screen_.focusGrid(MovementScreen::Grid::Items, QString(), true);
        ui::quietAbort();
    }
}

// ------------------------------------------------------------------ supplier and salesperson

void TEstoqueArq::CompraFornecedorValidate(db::Query& d, const QString& field)
{
    const QString name = txt(d, field).trimmed();
    if (name.isEmpty())
        return;
    db::Query f(&hub_.ZivaraRede);
    if (!firstRow(hub_, f, QStringLiteral("select estado from fornec where Fantasia=") + db::quote(name) + QStringLiteral(" limit 0,1"))) {
        say(QStringLiteral("Fornecedor não Cadastrado, Verifique !!!"), QStringLiteral("Atenção"), ui::clRed);
        d.fieldByName(field).setNull();
        ui::quietAbort();
    }
    state.EstadoCliente = f.field(0).asString().trimmed();
    if (txt(d, QStringLiteral("VENDEDOR")).trimmed().isEmpty() && !shell::cfg::text(hub_.settings, shell::cfg::CompraVendedor).isEmpty())
        setFieldValue(d, QStringLiteral("VENDEDOR"), shell::cfg::text(hub_.settings, shell::cfg::CompraVendedor));
}

// ------------------------------------------------------------------ returns and receiver

void TEstoqueArq::VendaEmpresaValidate(db::Query& d, const QString& field)
{
    if (screen_.kind() != Kind::DevolucaoConsignada)
        return;
    const bool other = field.compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) == 0 ? !txt(d, QStringLiteral("CLIENTE")).isEmpty()
                                                                                          : !txt(d, QStringLiteral("EMPRESA")).isEmpty();
    if (!other || p_->validatingOld.isEmpty() || p_->validatingOld == txt(d, field))
        return;
    say(nickname(hub_) + QStringLiteral(" Não é Permitido alterar a Empresa nem o Cliente, Digite a Venda Consignada Associada a "
                                        "esta Devolução !!!"),
        QStringLiteral("Atenção"), ui::clRed);
    screen_.focusGrid(MovementScreen::Grid::Header, QStringLiteral("PLACA"), false);
    ui::quietAbort();
}

void TEstoqueArq::VendaPlacaValidate(db::Query& d, const QString& field)
{
    const QString number = txt(d, field).trimmed();
    if (number.isEmpty())
        return;
    if (!txt(Detalhe(), QStringLiteral("CODIGO")).trimmed().isEmpty())
        refuse(nickname(hub_) + QStringLiteral(" Não é possível alterar o Número da Venda Consignada com Produtos Lançados !!!"),
               QStringLiteral("Atenção"), ui::clRed);
    db::Query sale(&hub_.ZivaraRede);
    if (!firstRow(hub_, sale, QStringLiteral("select EMPRESA,CLIENTE,VENDEDOR from venda where Numero=") + db::quote(number)
                                  + QStringLiteral(" limit 0,1"))) {
        say(nickname(hub_) + QStringLiteral(" A Venda Consignada de Número [") + number + QStringLiteral("] não Existe. Verifique !!!"),
            QStringLiteral("Atenção"), ui::clRed);
        return;
    }
    setOnValidate(d, QStringLiteral("EMPRESA"), QString());
    setOnValidate(d, QStringLiteral("CLIENTE"), QString());
    for (int i = 0; i < 3; ++i)
        d.fieldByName(sale.fieldDef(i).name).setAsString(sale.field(i).asString());
    setOnValidate(d, QStringLiteral("EMPRESA"), QStringLiteral("VendaEmpresaValidate"));
    setOnValidate(d, QStringLiteral("CLIENTE"), QStringLiteral("VendaEmpresaValidate"));
}

void TEstoqueArq::VendadestinatarioValidate(db::Query& d, const QString& field)
{
    const QString name = txt(d, field).trimmed();
    if (name.isEmpty())
        return;
    const QString byName = QStringLiteral("select recno from cliente where fantasia=") + db::quote(name) + QStringLiteral(" limit 0,1");
    if (!firstValue(hub_, byName).isEmpty())
        return;
    if (!ask(nickname(hub_) + QStringLiteral(", Cliente Destinatário [") + name + QStringLiteral("] não Encontrado. Deseja Cadastra-lo "),
             QStringLiteral("Responda-me")))
        return;
    EditarCliente(hub_, name, txt(d, QStringLiteral("EMPRESA")), QString(), QString());
    if (firstValue(hub_, byName).isEmpty()) {
        say(QStringLiteral("Cliente Destinatário não Cadastrado, Operacao Abortada !!!"), QStringLiteral("Atenção"), ui::clRed);
        d.fieldByName(field).setNull();
        ui::quietAbort();
    }
}

void TEstoqueArq::VendaVendedorSetText(db::Query& d, const QString& field, const QString& text)
{
    const QString nick = nickname(hub_);
    if (screen_.columnShown(d, QStringLiteral("EMPRESA")) && txt(d, QStringLiteral("EMPRESA")).trimmed().isEmpty())
        refuse(nick + QStringLiteral(" defina primeiro a Empresa !!!"), QStringLiteral("Atenção"), ui::clYellow,
               QStringLiteral("ERRO"));
    bool registered = false;
    const QString name = typedSalesperson(hub_, d, text, registered);
    if (name.isEmpty())
        return;
    if (!registered
        && firstValue(hub_, QStringLiteral("select fantasia from revenda where fantasia=") + db::quote(name) + QStringLiteral(" limit 0,1"))
               .isEmpty())
        refuse(nick + QStringLiteral(", Funcionário/Vendedor não Cadastrado !!!"), QStringLiteral("Atenção"), ui::clRed);
    setFieldValue(d, field, name);
}

void TEstoqueArq::VendaVendedorValidate(db::Query& d, const QString& field)
{
    if (!state.DireitoAlterar && !(state.TabelaAtiva && state.TabelaAtiva->state() == db::DatasetState::Insert)) {
        say(nickname(hub_) + QStringLiteral(" Você não tem Direito a Alterar esta Tabela, operação Abortarda !!!"),
            QStringLiteral("Operação Incorreta !!!"), ui::clRed);
        screen_.CancelarClick();
        ui::quietAbort();
    }
    const QString name = txt(d, field).trimmed();
    if (name.isEmpty())
        return;
    setFieldFloat(d, QStringLiteral("COMISSAO"), sellerPercent(hub_, name));
}

void TEstoqueArq::AlteraLivre(db::Query& d, const QString& field, const QString& text)
{
    if (screen_.kind() == Kind::Venda)
        refuse(QStringLiteral("você não tem direito a alterar esse campo !!!"), QStringLiteral("Atenção"), ui::clRed);
    setFieldValue(d, field, text);
}

void TEstoqueArq::VendaOBSERVACAOChange(db::Query& d)
{
    if (screen_.kind() != Kind::Venda || d.state() != db::DatasetState::Edit || hub_.rights().UserHasRight(QStringLiteral("vendaalteralivre")))
        return;
    say(nickname(hub_) + QStringLiteral(", você não tem direito a alterar esse campo, a alteração será cancelada !!!"),
        QStringLiteral("Atenção"), ui::clRed);
    d.cancel();
}

// ------------------------------------------------------------------ amounts

void TEstoqueArq::VendaDescontoTotalSetText(db::Query& d, const QString& field, const QString& text)
{
    const double discount = typedNumber(text, QStringLiteral("Valor Desconto"), screen_.amountEdit(QStringLiteral("Desconto")));
    const std::vector<double> s = lineSums(hub_, state.TabelaDetalhe, txt(d, QStringLiteral("NUMERO")),
                                           txt(d, QStringLiteral("EMPRESA")),
                                           {QStringLiteral("Total"), QStringLiteral("vlipi"),
                                            QStringLiteral("Total*icmssubstituicao/100"), QStringLiteral("VlDesconto")});
    const double items = s[0], ipi = s[1], st = s[2], itemDiscounts = s[3];
    const double maximum = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::DescontoMaximo));
    const QString tipo = txt(d, QStringLiteral("TIPO"));
    if (discount > 0 && QStringList{QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("D")}.contains(tipo)
        && maximum > 0 && itemDiscounts + items > 0) {
        const double percent = (discount + itemDiscounts) * 100 / (itemDiscounts + items);
        if (percent > maximum) {
            say(nickname(hub_) + QStringLiteral(" Desconto superior ao Máximo permitido na configuração que é de (")
                    + shell::FormatNumberText(maximum, 2)
                    + QStringLiteral(" %). Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
                QStringLiteral("Liberação de Desconto !!!"), ui::clYellow);
            if (!hub_.rights().AuthorizeBySupervisor(
                    QStringLiteral("Liberação de Desconto"), QStringLiteral("Supervisor"),
                    QStringLiteral("Liberada Desconto superior ao Configurado o Cliente(a) ") + txt(d, QStringLiteral("CLIENTE"))
                        + QStringLiteral(" Número:") + txt(d, QStringLiteral("NUMERO")) + QStringLiteral(" Desconto de ")
                        + shell::FormatNumberText(percent, std::max(0, shell::MoneyDecimals())),
                    false, ui::clTeal, 0))
                ui::quietAbort();
        }
    }
    d.fieldByName(field).setAsFloat(discount);
    d.fieldByName(QStringLiteral("TOTAL")).setAsFloat(items + ipi + st + num(d, QStringLiteral("ACRESCIMOTOTAL")) - discount);
}

void TEstoqueArq::VendaAcrescimoTotalSetText(db::Query& d, const QString& field, const QString& text)
{
    const double surcharge = typedNumber(text, QStringLiteral("Valor Acréscimo"), screen_.amountEdit(QStringLiteral("Acrescimo")));
    if (surcharge < 0)
        ui::quietAbort();
    const std::vector<double> s = lineSums(hub_, state.TabelaDetalhe, txt(d, QStringLiteral("NUMERO")),
                                           txt(d, QStringLiteral("EMPRESA")),
                                           {QStringLiteral("total"), QStringLiteral("vlipi"), QStringLiteral("IcmsSubstituicao*total/100")});
    d.fieldByName(field).setAsFloat(surcharge);
    const double st = screen_.kind() == Kind::DevolucaoFornecedor ? 0.0 : s[2];
    d.fieldByName(QStringLiteral("TOTAL")).setAsFloat(surcharge + s[0] + s[1] + st - num(d, QStringLiteral("DESCONTOTOTAL")));
}

void TEstoqueArq::VendaFRETESetText(db::Query& d, const QString& field, const QString& text)
{
    const double freight = typedNumber(text, QStringLiteral("Valor Acréscimo"), screen_.amountEdit(QStringLiteral("Acrescimo")));
    if (freight < 0)
        ui::quietAbort();
    const std::vector<double> s = lineSums(hub_, state.TabelaDetalhe, txt(d, QStringLiteral("NUMERO")),
                                           txt(d, QStringLiteral("EMPRESA")), {QStringLiteral("total"), QStringLiteral("vlipi")});
    d.fieldByName(field).setAsFloat(freight);
    d.fieldByName(QStringLiteral("TOTAL")).setAsFloat(freight + s[0] + s[1] + num(d, QStringLiteral("ACRESCIMOTOTAL"))
                                                      - num(d, QStringLiteral("DESCONTOTOTAL")));
}

void TEstoqueArq::VendaComissaoValidate(db::Query& d, const QString&)
{
    remembered.SomaIpi = lineSums(hub_, state.TabelaDetalhe, txt(d, QStringLiteral("NUMERO")), txt(d, QStringLiteral("EMPRESA")),
                                  {QStringLiteral("vlipi")})[0];
    const double amount = (num(d, QStringLiteral("TOTAL")) - remembered.SomaIpi) * num(d, QStringLiteral("COMISSAO")) / 100;
    if (std::isfinite(amount))
        d.fieldByName(QStringLiteral("VLCOMISSAO")).setAsFloat(amount);
}

void TEstoqueArq::VendaVlComissaoSetText(db::Query& d, const QString& field, const QString& text)
{
    const double amount = typedNumber(text, QStringLiteral("Valor Comissão"));
    d.fieldByName(field).setAsFloat(amount);
    const double total = num(d, QStringLiteral("TOTAL"));
    if (total != 0)
        setFieldFloat(d, QStringLiteral("COMISSAO"), amount * 100 / total);
}

void TEstoqueArq::VendaNFSetText(db::Query& d, const QString& field, const QString& text)
{
    const QString number = shell::FormatZeroPadded(shell::ParseIntegerText(shell::KeepDigits(text, 10).trimmed()), 6);
    if (d.state() != db::DatasetState::Insert)
        remembered.NFAnterior = txt(d, field);
    if (text.trimmed().isEmpty() || screen_.kind() == Kind::DevolucaoCliente) {
        setFieldValue(d, field, text);
        return;
    }
    const QString company = txt(d, QStringLiteral("EMPRESA"));
    const QString own = txt(d, QStringLiteral("NUMERO"));
    const qint64 recno = qint64(num(d, QStringLiteral("recno")));
    for (const char* table : {"venda", "os"}) {
        db::Query q(&hub_.ZivaraRede);
        if (!firstRow(hub_, q, QStringLiteral("select recno,nf,empresa,numero from ") + QLatin1String(table)
                                   + QStringLiteral(" where NF=") + db::quote(number) + QStringLiteral(" and (Empresa=")
                                   + db::quote(company) + QStringLiteral(" or Empresa is null)")))
            continue;
        if (q.recordCount() == 1 && q.field(0).asInteger() == recno)
            continue;
        for (q.first(); !q.eof(); q.next()) {
            const QString other = q.field(3).asString();
            if (other == own)
                continue;
            if (!ask(nickname(hub_) + QStringLiteral(", número da Nota Fiscal já Existe no Documento [") + other
                         + QStringLiteral("], tem certeza que quer repetir ?"),
                     QStringLiteral("Atenção !!!"), ui::clYellow)) {
                d.fieldByName(field).setNull();
                screen_.focusGrid(MovementScreen::Grid::Header, field, false);
                ui::quietAbort();
            }
            break;
        }
        break;
    }
    setFieldValue(d, field, number);
}

} // namespace stock

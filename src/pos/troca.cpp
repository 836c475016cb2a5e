// The exchange panel of the cashier ("&Troca"): the goods a customer brings
// back join the sale in progress as returned items (Tipo "D", never printed),
// whose value pays part of the new goods.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/balcao.h"
#include "pos/troca.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/conversions.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The columns of one estoque row that a returned item copies into the sale. While found is false
// the texts are empty and the price is 0, so test found before using the rest.
struct Product {
    bool found = false;
    QString codigo, codigoFornecedor, descricao, classificacaoFiscal, arredondamento, producao, sitTrib, unidade;
    QByteArray detalhada;
    double preco = 0;
};

// Looks a product up within the default company. A failed query and an empty result both come back
// with found false, so callers cannot tell them apart. The code is quoted, but column goes into
// the statement as it stands and must be a literal column name.
Product findProduct(shell::TFormDazivid& hub, const QString& column, const QString& code)
{
    db::Query q(&hub.ZivaraRede);
    Product p;
    if (!hub.OpenQueryRetrying(q, hub.ZivaraRede,
                               u"select * from estoque where "_s + column + u"="_s + db::quote(code) + u" and Empresa="_s
                                   + db::quote(hub.setting(u"EmpresaPadrao"_s)) + u" limit 1"_s,
                               false)
        || q.isEmpty())
        return p;
    // A column the table does not have reads as empty text, so the lookup also works on an estoque
    // without the optional columns.
    auto s = [&q](const char* n) {
        const QString name = QString::fromLatin1(n);
        return q.hasField(name) ? q.fieldByName(name).asString() : QString();
    };
    p.found = true;
    p.codigo = s("Codigo");
    p.codigoFornecedor = s("CodigoFornecedor");
    p.descricao = s("Descricao");
    p.classificacaoFiscal = s("ClassificacaoFiscal");
    p.arredondamento = s("indic_arredondamento");
    p.producao = s("indic_producao");
    p.sitTrib = s("Tributaria");
    p.unidade = s("Unidade");
    if (q.hasField(u"Detalhada"_s))
        p.detalhada = q.fieldByName(u"Detalhada"_s).asBytes();
    // Read without the hasField check used for the texts: estoque must have PrecoVenda.
    p.preco = shell::RoundToDecimals(q.fieldByName(u"PrecoVenda"_s).asFloat());
    return p;
}

// No setting turns serial control on: it counts as active as soon as the network table serie holds
// a row.
bool serialControl(shell::TFormDazivid& hub)
{
    return !hub.IsNetworkTableEmpty(u"serie"_s, u"recno"_s, QString());
}

// The panel's fields, kept on the counter by name.
QLineEdit* codeField(TBalcao& b) { return b.PnTroca->findChild<QLineEdit*>(u"CodigoTroca"_s); }
// Both fields are found by the object names given in wireExchange, so that must have run first;
// renaming a field there makes its lookup return null.
QLineEdit* discountField(TBalcao& b) { return b.PnTroca->findChild<QLineEdit*>(u"TrocaDesconto"_s); }

// Puts the user's nickname before a message, which is why the texts passed in begin with a comma.
QString nick(TBalcao& b, const QString& text) { return b.hub().setting(u"ApelidoUsuario"_s) + text; }

// Appends a returned item to the sale through the counter's posting.
void appendReturned(TBalcao& b, const Product& p, const QString& serial, double discount)
{
    db::Query& it = b.CaixaDb()->ItBalcao;
    // A negative quantity becomes 0 here, and 0 is written as 1 further down: 3 stays 3, while -2
    // and 0 both return one unit.
    const double quantity = std::max(0.0, shell::ParseFloatText(b.QtdeDisplay->text()));
    try {
        it.append();
        // Both setters skip columns that ItBalcao lacks, so a missing column loses its value
        // without an error.
        auto set = [&it](const char* n, const QString& v) {
            const QString name = QString::fromLatin1(n);
            if (it.hasField(name))
                it.fieldByName(name).setAsString(v);
        };
        auto setF = [&it](const char* n, double v) {
            const QString name = QString::fromLatin1(n);
            if (it.hasField(name))
                it.fieldByName(name).setAsFloat(v);
        };
        set("Codigo", p.codigo);
        set("ClassificacaoFiscal", p.classificacaoFiscal);
        set("indic_arrend_truc", p.arredondamento);
        set("indic_producao", p.producao);
        set("CodigoFornecedor", serial.isEmpty() ? p.codigoFornecedor : serial);
        set("Descricao", p.descricao);
        if (it.hasField(u"Detalhada"_s))
            it.fieldByName(u"Detalhada"_s).setAsBytes(p.detalhada);
        set("SitTrib", p.sitTrib);
        set("Unidade", p.unidade);
        set("Tipo", u"D"_s);
        // The commission fields are written as 0, so the returned row carries none of its own.
        setF("Comissao", 0);
        setF("VlComissao", 0);
        set("Imprimiu", u"T"_s);
        set("Vendedor", b.NomeVendedor->text().trimmed());
        setF("PrecoVenda", p.preco);
        setF("Qtde", quantity > 0 ? quantity : 1);
        setF("VlDesconto", discount);
        // The discount is taken per unit, before multiplying: a price of 50 with a discount of 5
        // and a quantity of 2 gives (50 - 5) * 2 = 90. The total is not negated; Tipo "D" is what
        // marks the row as a return.
        setF("Total", (p.preco - discount) * (quantity > 0 ? quantity : 1));
        it.post();
    } catch (const ui::QuietAbort&) {
        // An abort can leave the new row half written. It is cancelled so that the dataset is back
        // in browse state for the next item, and the abort is passed on so that the caller's
        // remaining steps, such as clearing the fields, do not run.
        if (it.state() != db::DatasetState::Browse)
            it.cancel();
        throw;
    }
}

// A returned serial: refused while it is in stock or unknown; otherwise its
// product is returned and the serial goes back to stock under this till.
void returnSerial(TBalcao& b, const QString& serial)
{
    shell::TFormDazivid& hub = b.hub();
    const QString company = hub.setting(u"EmpresaPadrao"_s);
    db::Query q(&hub.ZivaraRede);
    if (q.open(u"select recno from serie where CodigoBarra="_s + db::quote(serial) + u" and Empresa="_s
               + db::quote(company) + u" limit 1"_s)
        && !q.isEmpty()) {
        ui::ShowMessageBox(nick(b, u", Serial Está disponivel para Venda não é possível fazer Devolução, Verifique !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        // The refusals return normally instead of aborting, so a range of serials goes on with the
        // next number after the message is closed.
        return;
    }
    // seriecp supplies the product code for a serial that is not in serie; without a row there,
    // nothing links the serial to a product.
    if (!q.open(u"select Codigo from seriecp where CodigoBarra="_s + db::quote(serial) + u" and Empresa="_s
                + db::quote(company) + u" limit 1"_s)
        || q.isEmpty()) {
        ui::ShowMessageBox(nick(b, u", Serial / Código do produto não Encontrado."_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clYellow);
        return;
    }
    const QString code = q.field(0).asString();
    const Product p = findProduct(hub, u"Codigo"_s, code);
    if (!p.found) {
        ui::ShowMessageBox(nick(b, u", Código do produto não Existe."_s), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    // Written only once its product is found.
    hub.ExecNetworkSql(u"insert into serie (empresa,codigobarra,codigo,numero)  values ("_s + db::quote(company) + u","_s
                       + db::quote(serial) + u","_s + db::quote(code) + u","_s
                       + db::quote(u"caixa-"_s + b.NumCaixa->text()) + u")"_s);
    // The serial takes the place of the supplier's code in the row's CodigoFornecedor. The delete
    // hook set in wireExchange reads it back from there to undo the insert above. Serials are
    // returned without a discount.
    appendReturned(b, p, serial, 0);
}

} // namespace

// Resolves what was typed in a fixed order: product code, supplier's code, product code with
// leading zeros added, and last, with serial control active, a serial or a range of serials. A
// text that matches a product is therefore never treated as a serial.
void CodigoTrocaEnter(TBalcao& b)
{
    shell::TFormDazivid& hub = b.hub();
    hub.restartIdleTimer();
    QLineEdit* codeEdit = codeField(b);
    const QString code = codeEdit->text().trimmed();
    if (code.isEmpty())
        return;
    Product p = findProduct(hub, u"Codigo"_s, code);
    if (!p.found)
        p = findProduct(hub, u"CodigoFornecedor"_s, code);
    // Allows for codes typed without their leading zeros: 123 is tried as 0123, 00123, 000123 and
    // 0000123, stopping at the first product found.
    for (const char* zeros : {"0", "00", "000", "0000"}) {
        if (p.found)
            break;
        p = findProduct(hub, u"Codigo"_s, QString::fromLatin1(zeros) + code);
    }
    // Nothing matched as a product, so the text is taken as a serial, or as a range when it
    // contains a dash.
    if (!p.found && serialControl(hub)) {
        const int dash = int(code.indexOf(u'-'));
        if (dash >= 0) {
            const QString first = code.left(dash), last = code.mid(dash + 1);
            const qint64 from = shell::ParseIntegerText(first), to = shell::ParseIntegerText(last);
            // The numbers are padded to the width of the first one: 0098-0101 returns 0098, 0099,
            // 0100 and 0101. The second condition limits a range to 10000 serials; a wider one
            // returns none at all, and so does one whose end is below its start.
            for (qint64 n = from; n <= to && to - from < 10000; ++n)
                returnSerial(b, shell::FormatZeroPadded(n, int(first.size())));
            b.SomaTotal();
        } else {
            returnSerial(b, code);
        }
        // The field is cleared even when a serial was refused, because returnSerial reports by
        // message and gives no result to test.
        codeEdit->clear();
        codeEdit->setFocus();
        return;
    }
    if (!p.found) {
        ui::ShowMessageBox(nick(b, u", Código do produto não Existe."_s), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        // The unknown code stays in the field so that it can be corrected.
        codeEdit->setFocus();
        return;
    }
    // Shows the code that was actually found, which may differ from the typed one. If the append
    // aborts, this code and the discount stay in the panel, since the clearing below is not
    // reached.
    codeEdit->setText(p.codigo);
    appendReturned(b, p, QString(), shell::ParseFloatText(discountField(b)->text()));
    codeEdit->clear();
    discountField(b)->clear();
    codeEdit->setFocus();
}

// Opens the exchange panel after two checks: there must be something to exchange against, and the
// user must hold the right or get a supervisor's authorization.
void BtCaixaTrocaClick(TBalcao& b)
{
    shell::TFormDazivid& hub = b.hub();
    b.ExchangeRunningTotal = 0;
    b.PnUtil->hide();
    codeField(b)->clear();
    db::Query q(&hub.ZivaraLocal);
    // The local itbalcao table holds the sale's items. An exchange must follow at least one of
    // them, except under serial control, where the panel opens on an empty sale too.
    const bool hasItems = q.open(u"select recno from itbalcao limit 1"_s) && !q.isEmpty();
    if (!hasItems && !serialControl(hub)) {
        ui::ShowMessageBox(nick(b, u", faça a Saída do Produto Primeiro, depois lançe o Produto devolvido !!!"_s),
                           u"Operação Incorreta"_s, u"OK"_s);
        return;
    }
    // The supervisor is asked only when the user lacks the right, because the second operand is
    // evaluated only then.
    if (!counterModule().rights.CaixaTrocaProduto
        && !hub.AuthorizeBySupervisor(u"Troca de Produtos"_s, u"CaixaTrocaProduto"_s,
                                      u"Troca de Produtos para Cliente:"_s + b.NomeCliente->text(), false, ui::clBlack, 0))
        return;
    // The size must be settled before the move, as the centring uses the panel's width and height.
    b.PnTroca->adjustSize();
    b.PnTroca->move((b.width() - b.PnTroca->width()) / 2, (b.height() - b.PnTroca->height()) / 2);
    b.PnTroca->show();
    b.PnTroca->raise();
    codeField(b)->setFocus();
}

namespace {

// Keyboard handling shared by the code and discount fields: Enter posts the return, Esc calls
// SomePanel and F2 calls EstokClick. Being a child of the counter, the filter is destroyed with
// it, which keeps the reference b_ valid for the filter's life.
class ExchangeKeys : public QObject {
public:
    explicit ExchangeKeys(TBalcao& b) : QObject(&b), b_(b) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Guarded because appendReturned rethrows QuietAbort, and an exception must not travel
            // through Qt's event delivery.
            ui::runGuarded([this] { CodigoTrocaEnter(b_); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            ui::runGuarded([this] { b_.SomePanel(); });
            b_.DEntrada->setFocus();
            return true;
        }
        if (key == Qt::Key_F2) {
            ui::runGuarded([this] { b_.EstokClick(); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TBalcao& b_;
};

} // namespace

// Builds the panel's fields and connects its buttons, keys and delete hook. Call it once per
// counter: a second call would add another set of fields and chain the hook again. PnTroca must
// already have a QVBoxLayout, as the cast is unchecked.
void wireExchange(TBalcao& b)
{
    // Without the till's database there is no ItBalcao to post to or hook, so the panel gets no
    // fields and the exchange button stays unconnected here.
    if (!b.CaixaDb())
        return;
    auto* layout = static_cast<QVBoxLayout*>(b.PnTroca->layout());
    auto* row = new QHBoxLayout;
    auto field = [&](const QString& name, const QString& caption, int width) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(caption));
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setFixedWidth(width);
        box->addWidget(e);
        row->addLayout(box);
        return e;
    };
    QLineEdit* code = field(u"CodigoTroca"_s, u"Código do Produto"_s, 180);
    QLineEdit* discount = field(u"TrocaDesconto"_s, u"Desconto R$"_s, 90);
    auto* go = new QPushButton(u"Enter"_s);
    go->setObjectName(u"DevolucaoSiga"_s);
    go->setToolTip(u"Executar"_s);
    auto* out = new QPushButton(u"Esc"_s);
    out->setObjectName(u"DevolucaoSaida"_s);
    out->setToolTip(u"Saída "_s);
    row->addWidget(go);
    row->addWidget(out);
    layout->addLayout(row);
    layout->addWidget(new QLabel(u"F2 - Ver Lista de Produtos"_s));
    auto* keys = new ExchangeKeys(b);
    code->installEventFilter(keys);
    discount->installEventFilter(keys);
    QObject::connect(go, &QPushButton::clicked, &b, ui::guarded([&b] { CodigoTrocaEnter(b); }));
    QObject::connect(out, &QPushButton::clicked, &b, ui::guarded([&b] { b.SomePanel(); }));
    QObject::connect(b.BtCaixaTroca, &QPushButton::clicked, &b, ui::guarded([&b] { BtCaixaTrocaClick(b); }));

    // A returned serial leaves stock again when its row leaves the sale
    // before the return is posted.
    db::Query& it = b.CaixaDb()->ItBalcao;
    // The handler already installed is kept by copy and called first; if it aborts the deletion,
    // the serial's row in serie is left alone.
    auto before = it.events.beforeDelete;
    it.events.beforeDelete = [&b, before](db::Query& q) {
        if (before)
            before(q);
        const QString serial = q.fieldByName(u"CodigoFornecedor"_s).asString().trimmed();
        // A returned item without a serial can also get here, with its supplier's code in this
        // column. The condition on Numero restricts the delete to rows marked with this till's
        // number, as returnSerial writes them.
        if (q.fieldByName(u"Tipo"_s).asString() == u"D"_s && !serial.isEmpty())
            b.hub().ExecNetworkSql(u"delete from serie where CodigoBarra="_s + db::quote(serial) + u" and Numero="_s
                                   + db::quote(u"caixa-"_s + b.NumCaixa->text()) + u" and Empresa="_s
                                   + db::quote(b.hub().setting(u"EmpresaPadrao"_s)));
    };
}

} // namespace pos::internal

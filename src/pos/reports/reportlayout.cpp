// The till reports' options panel laid out alike at every counter.
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/api/moneykeys.h"
#include "pos/api/tillreports.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// Lays out the till report options in a grid, creating the fields a counter does not supply
// itself, and handles Enter and Escape in them. Choosing one of the three reports shows the fields
// that report offers and hides the others. Enter walks through the fields that are shown and runs
// the report from the last one. The object names given here tie the parts together: the key
// handling, the option reading and the controller all find the fields by name.
void showAll(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        if (w)
            w->setVisible(on);
}

// One filter serves a whole set of fields and passes the field that had the key to enter_, which
// decides by it what to do. It is a child of the owner given, and so lives as long as the owner
// does.
class ReportKeys : public QObject {
public:
    ReportKeys(QObject& owner, std::function<void(QWidget*)> enter, std::function<void()> leave)
        : QObject(&owner), enter_(std::move(enter)), leave_(std::move(leave))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride before it tries shortcuts. Accepting it keeps a shortcut on
        // Enter or Escape from taking the key, which then arrives as an ordinary KeyPress and is
        // acted on there, once.
        const bool shortcut = event->type() == QEvent::ShortcutOverride;
        if (!shortcut && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // Only the two key event types get past the test above, so the cast holds.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key != Qt::Key_Escape && !enter)
            return QObject::eventFilter(watched, event);
        if (shortcut) {
            event->accept();
            return true;
        }
        if (enter)
            ui::runGuarded([this, watched] { enter_(static_cast<QWidget*>(watched)); });
        else
            ui::runGuarded(leave_);
        // The key stops here: neither the field nor its parents see Enter or Escape.
        return true;
    }

private:
    std::function<void(QWidget*)> enter_;
    std::function<void()> leave_;
};

} // namespace

// The list may hold nulls for fields a counter does not have; they are skipped.
void reportKeys(QObject& owner, const QList<QWidget*>& fields, std::function<void(QWidget*)> enter, std::function<void()> leave)
{
    auto* keys = new ReportKeys(owner, std::move(enter), std::move(leave));
    for (QWidget* w : fields)
        if (w)
            w->installEventFilter(keys);
}

// Enter either runs the report or moves on. The company box is the last field when it is shown, so
// Enter there runs. The panel must hold CbEmpresa, CkProdutos, CkOperador and CbOperador, which
// are used without a null test.
void enterReportField(const QWidget& panel, const QList<QWidget*>& order, QWidget* w, const std::function<void()>& run)
{
    const auto named = [&panel](const QString& name) { return panel.findChild<QWidget*>(name); };
    QWidget* companies = named(u"CbEmpresa"_s);
    if (w == companies) {
        run();
        return;
    }
    // Without a company box the walk ends earlier: at the products box, at the "all" box if
    // products is hidden, or at the till number if the operator box is hidden. isHidden asks about
    // the field itself, not whether its panel is on screen.
    if (companies->isHidden()) {
        QWidget* products = named(u"CkProdutos"_s);
        QWidget* all = named(u"CkOperador"_s);
        if (w == products || (w == all && products->isHidden())
            || (w == named(u"EdCaixa"_s) && named(u"CbOperador"_s)->isHidden())) {
            run();
            return;
        }
    }
    // The next field in tab order that can take the focus.
    const qsizetype at = order.indexOf(w);
    // Goes once round the list, wrapping at the end and trying the starting field last: from index
    // 3 of 5 it tries 4, 0, 1, 2, 3. A field that is not in the list gives -1 and nothing moves.
    for (qsizetype i = 1; at >= 0 && i <= order.size(); ++i) {
        QWidget* next = order[(at + i) % order.size()];
        if (next && !next->isHidden() && next->isEnabled()) {
            next->setFocus();
            return;
        }
    }
}

// Widgets supplied in look are placed in the grid but not renamed, so they must already carry the
// names used for lookup. The grid is returned without a parent, and the caller has to add it to
// the panel's own layout.
TillReportWidgets layOutReportFields(QFrame& panel, const TillReportLayout& look)
{
    auto radio = [&panel](const QString& name, const QString& caption) {
        auto* r = new QRadioButton(caption, &panel);
        r->setObjectName(name);
        return r;
    };
    auto box = [&panel](const QString& name, const QString& caption) {
        auto* b = new QCheckBox(caption, &panel);
        b->setObjectName(name);
        return b;
    };
    auto date = [&panel](const QString& name) {
        QLineEdit* e = ui::edit(&panel, name, 110);
        // With this mask an empty field reads as its two slashes, not as an empty string.
        e->setInputMask(u"99/99/9999"_s);
        return e;
    };
    TillReportWidgets w;
    w.movement = radio(u"CkCaixaTela"_s, u"&Fechamento de Caixa"_s);
    w.statement = radio(u"CkTotalIndependente"_s, u"&Demonstrativo de Venda"_s);
    w.receipts = radio(u"CkDetalheRecebimento"_s, u"&Pagamentos e Recebimentos detalhados"_s);
    // Done before the toggled handlers are connected, so none runs for this first choice; that is
    // why the printer box is hidden by hand below.
    w.movement->setChecked(true);
    w.start = date(u"DataInicioSangria"_s);
    w.end = date(u"DataFimSangria"_s);
    w.till = ui::edit(&panel, u"EdCaixa"_s, 50);
    w.till->setMaxLength(2);
    typeUpperCase(*w.till);
    w.direct = box(u"CkDiretoImpressora"_s, u"Direto na Impressora"_s);
    w.direct->hide();
    w.all = box(u"CkOperador"_s, u"Todos os "_s + look.user + u"s"_s);
    w.sales = look.sales ? look.sales : box(u"CkVendas"_s, u"Mostre Todas as Vendas"_s);
    // Stays null at counters without service orders; showAll, the grid loop and reportFieldOrder
    // all cope with that.
    w.orders = look.serviceOrders ? box(u"CkOs"_s, u"Mostre Todas as Ordem de Serviço com Pagamento"_s) : nullptr;
    w.products = box(u"CkProdutos"_s, u"Mostre os Produtos e Serviços"_s);
    w.operators = look.operators ? look.operators : ui::combo(&panel, u"CbOperador"_s);
    // A combo box has a line edit only while it is editable, so this must come before the
    // upper-case rule below.
    w.operators->setEditable(true);
    if (look.upperOperator)
        typeUpperCase(*w.operators->lineEdit());
    w.companies = look.companies ? look.companies : ui::combo(&panel, u"CbEmpresa"_s);
    w.companies->setEditable(false);
    w.stage = new QProgressBar(&panel);
    w.stage->setObjectName(u"RelatorioEtapa"_s);
    // reportGauges holds any higher step at this maximum.
    w.stage->setMaximum(4);
    w.stage->setValue(0);
    w.rows = new QProgressBar(&panel);
    w.rows->setObjectName(u"RelatorioProgresso"_s);
    w.rows->setValue(0);

    QGridLayout* grid = w.grid = new QGridLayout;
    w.operatorCaption = ui::label(&panel, u"LbOperador"_s, look.user + u" Específico"_s);
    QLabel* companyCaption = look.companyCaption ? look.companyCaption : ui::label(&panel, u"LbRelatorioEmpresa"_s, {});
    companyCaption->setText(u"Empresa Específica"_s);
    // One counter runs through the whole grid, so a missing box leaves no gap: without the service
    // order box, products takes row 10 and the company row 11.
    int row = 0;
    for (QRadioButton* r : {w.movement, w.statement, w.receipts})
        grid->addWidget(r, row++, 0, 1, 2);
    const std::pair<QString, QWidget*> captioned[] = {
        {u"LbInicio"_s, w.start}, {u"LbFim"_s, w.end}, {u"LbEdCaixa"_s, w.till}};
    const QString captions[] = {u" Início"_s, u"Fim"_s, u" Caixa"_s};
    for (int i = 0; i < 3; ++i) {
        // The captions are named too, so that a counter can hide one together with its field, as
        // the dispatch mode does with LbEdCaixa.
        grid->addWidget(ui::label(&panel, captioned[i].first, captions[i]), row, 0);
        grid->addWidget(captioned[i].second, row++, 1);
    }
    grid->addWidget(w.direct, row++, 0, 1, 2);
    grid->addWidget(w.operatorCaption, row, 0);
    grid->addWidget(w.operators, row++, 1);
    for (QWidget* b : std::initializer_list<QWidget*>{w.all, w.sales, w.orders, w.products})
        if (b)
            grid->addWidget(b, row++, 0, 1, 2);
    grid->addWidget(companyCaption, row, 0);
    grid->addWidget(w.companies, row++, 1);
    grid->addWidget(w.stage, row++, 0, 1, 2);
    grid->addWidget(w.rows, row++, 0, 1, 2);

    // Choosing a report shows the fields it reads.
    const TillReportWidgets f = w;
    // Radio buttons under one parent exclude each other, so a new choice fires toggled twice, off
    // for the old button and on for the new one; only the "on" counts. The handlers keep a copy of
    // the widget pointers, because w ends with this function.
    QObject::connect(w.movement, &QRadioButton::toggled, &panel, [f](bool on) {
        if (!on)
            return;
        showAll({f.sales, f.products, f.orders, f.operators, f.operatorCaption, f.all}, true);
        showAll({f.direct}, false);
    });
    QObject::connect(w.statement, &QRadioButton::toggled, &panel, [f](bool on) {
        if (!on)
            return;
        // Hiding a box does not untick it; it comes back as the user left it.
        showAll({f.direct}, true);
        showAll({f.sales, f.products, f.orders, f.operators, f.operatorCaption, f.all}, false);
    });
    QObject::connect(w.receipts, &QRadioButton::toggled, &panel, [f](bool on) {
        if (!on)
            return;
        showAll({f.operators, f.operatorCaption}, true);
        showAll({f.sales, f.products, f.orders, f.direct, f.all}, false);
    });
    // Leaving "Todos os ..." keeps the report to the start date.
    QObject::connect(w.all, &QCheckBox::clicked, &panel, [f] {
        // Connected to clicked, which comes from the user's own action and not from setChecked in
        // code.
        if (!f.all->isChecked())
            f.end->setText(f.start->text());
    });
    return w;
}

} // namespace pos

// Working the current activity of the register: the step grid and its
// double clicks, the complete log, the comment, forwarding, alert and
// conclusion panels, saving and deleting, the capture, the payments page
// and the linked document's menu.
#include "comms/activities/atendimento.h"
#include "comms/activities/visitnote.h"
#include "finance/finance_api.h"
#include "printing/api/preview.h"
#include "printing/printing_api.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>
#include <QTreeWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <algorithm>

namespace comms::internal {

namespace cfg = shell::cfg;

namespace {

// Names are compared trimmed and through UpperCaseNoQuotes, so " Ana " and "ANA" are the same
// user. Two blank names also count as equal, which MontaAndamento uses to find out that there is
// no user name.
bool sameUser(const QString& a, const QString& b) { return shell::UpperCaseNoQuotes(a.trimmed()) == shell::UpperCaseNoQuotes(b.trimmed()); }

// Gives an empty cell for a null, an invalid date or a date of year 1 or less, which stand for
// "not set yet". The year is left out to keep the column narrow: 05/03/2024 14:07 shows as 05/03
// 14:07.
QString dayMonth(const db::Field& f)
{
    const QDateTime m = f.isNull() ? QDateTime() : f.asDateTime();
    return m.isValid() && m.date().year() > 1 ? m.toString(QStringLiteral("dd/MM HH:mm")) : QString();
}

// The text must fit the whole pattern. An input mask left blank or half filled gives an invalid
// moment, which the callers pass on as "no date" instead of failing here.
QDateTime typedMoment(const QString& text)
{
    const QDateTime m = QDateTime::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm"));
    return m.isValid() ? m : QDateTime();
}

// Copies the captions alone. Ticks start off each time, so a choice made in an earlier opening of
// the panel is not carried into the next one.
void fillChecks(QListWidget* list, const QListWidget* from)
{
    list->clear();
    for (int i = 0; i < from->count(); ++i) {
        // Built with the list as its parent, the item is appended to it and owned by it, so
        // nothing else has to add or delete it.
        auto* item = new QListWidgetItem(from->item(i)->text(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The captions come back in list order, not in the order they were ticked.
QStringList ticked(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

void tickAll(QListWidget* list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The step grid's columns, in their order.
struct StepColumn {
    // Compared as text in several places and also read as the column name of the query, so it must
    // stay in lower case and match the table's column.
    const char* field;
    const char* title;
};
// The positions are used as numbers elsewhere: 0 is the name cell of the colour rule, 3 is where a
// refused conclusion puts the cursor and 7 is the duration. Moving a column means changing those
// numbers and the widths given to browseGrid.
constexpr StepColumn kStepColumns[] = {{"atendente", "Responsável"}, {"inicio", "Ínicio"}, {"lido", "Visto"},
                                       {"ciente", "Ciente"},         {"fim", "Conclusão"},  {"alerta", "Alerta"},
                                       {"prazo", "Prazo"},           {"duracao", "Tempo"}};

} // namespace

// Does not return: after the message it throws QuietAbort, so whatever follows a call is skipped
// and callers need no return of their own. With nickname set, the user's name goes in front, which
// is why those texts begin with a blank or a comma.
void TAtendimento::refuse(const QString& text, QWidget* focus, const QString& kind, bool nickname)
{
    ui::ShowMessageBox((nickname ? work_.user() : QString()) + text, QStringLiteral("Atenção"), kind, 0, ui::clRed);
    // The focus may be null, as LancaModulo passes it, when no control is to be pointed at.
    if (focus)
        focus->setFocus();
    throw ui::QuietAbort();
}

// ------------------------------------------------------------------ building

// The step grid's colours read this screen's members: its views, destroyed
// after them with the window's children, must not ask for them any more.
TAtendimento::~TAtendimento()
{
    // The model exists only once buildStepPages has run, so a screen destroyed before that has no
    // rule to take away.
    if (stepModel_)
        stepModel_->setCellRule({});
}

// The two models are bound once to the members Andamento and Debito. Later refreshes reopen those
// queries and call reload() on the model, so the query objects have to stay the same ones for the
// life of the screen.
void TAtendimento::buildStepPages()
{
    auto* page = new QWidget(PaginasBaixo);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(1, 1, 1, 1);
    stepModel_ = new ui::QueryGridModel(this);
    std::vector<ui::GridColumn> columns;
    for (const StepColumn& c : kStepColumns) {
        ui::GridColumn g{.field = QLatin1String(c.field), .title = QString::fromUtf8(c.title),
                         .alignment = int(c.field == std::string_view("atendente") || c.field == std::string_view("duracao")
                                              ? Qt::AlignRight | Qt::AlignVCenter
                                              : Qt::AlignCenter)};
        // The seven stored moments except the name and the duration go through dayMonth; the name
        // is shown as it is, and the duration's text comes from the cell rule below.
        if (c.field != std::string_view("atendente") && c.field != std::string_view("duracao"))
            g.text = dayMonth;
        columns.push_back(std::move(g));
    }
    stepModel_->bind(Andamento, std::move(columns));
    // Row n of the grid is coloured from element n of stepRows_, so the query and the vector must
    // hold the steps in the same order. MontaAndamento sees to that. A negative row asks about the
    // titles.
    stepModel_->setCellRule([this](int row, int column, int role) -> QVariant {
        // byDuration_ is tested first because orderField_ keeps the previous field while the grid
        // is sorted by duration; otherwise two titles could look sorted.
        if (row < 0) {
            // The sorted title green with white text, the others white.
            const bool sorted = byDuration_ ? column == 7 : stepModel_->fieldName(column).compare(orderField_, Qt::CaseInsensitive) == 0;
            if (role == Qt::BackgroundRole)
                return QBrush(sorted ? QColor(0, 128, 0) : QColor(Qt::white));
            if (role == Qt::ForegroundRole)
                return QBrush(sorted ? QColor(Qt::white) : QColor(Qt::black));
            return {};
        }
        // MontaAndamento replaces stepRows_ before it reopens the query, so for a moment the grid
        // can have more rows than the vector.
        if (row >= int(stepRows_.size()))
            return {};
        const Step& s = stepRows_[size_t(row)];
        if (role == Qt::DisplayRole && column == 7) {
            // A step still open is measured up to now, so its time grows at each repaint. Started
            // at 10:00:00 and finished at 10:01:30, it gives 90 seconds to FormatDuration; without
            // a start the cell stays empty.
            const QDateTime end = s.fim.isValid() ? s.fim : work_.now();
            return s.inicio.isValid() ? shell::FormatDuration(shell::DateTimeToSecondCount(end) - shell::DateTimeToSecondCount(s.inicio))
                                      : QString();
        }
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return {};
        const bool own = sameUser(s.atendente, work_.user());
        const bool background = role == Qt::BackgroundRole;
        // Outside the name cell, the user's own unseen step is black on yellow. The others are on
        // white, with green text when finished, red when not yet seen and black when seen but
        // still open.
        if (column != 0) {
            if (own && !s.lido.isValid())
                return QBrush(background ? QColor(Qt::yellow) : QColor(Qt::black));
            if (background)
                return QBrush(Qt::white);
            return QBrush(s.fim.isValid() ? QColor(0, 128, 0) : !s.lido.isValid() ? QColor(Qt::red) : QColor(Qt::black));
        }
        // For the name cell the first test that fits wins, so the order of the branches is the
        // rule. The text stays white except in the creator's branch.
        QColor back, text = Qt::white;
        // The creator's step turns white when it is finished or when somebody else is responsible.
        // A creator who is also responsible and has the step open falls through to the next branch
        // and gets the responsible's dark red.
        if (sameUser(s.atendente, current_.criador) && (s.fim.isValid() || !sameUser(current_.criador, current_.responsavel))) {
            back = Qt::white;
            text = Qt::black;
        } else if (sameUser(s.atendente, current_.responsavel)) {
            // Same colour as the last branch: the responsible's step and a step not yet seen by
            // anyone else in the list both stand out in dark red.
            back = QColor(128, 0, 0);
        } else if (own || (!FtAcompanhamento->currentText().isEmpty() && sameUser(s.atendente, FtAcompanhamento->currentText()))) {
            // Blue marks the user's own step and also that of the person chosen in the filter's
            // FtAcompanhamento box, when one is chosen.
            back = QColor(0, 0, 128);
        } else if (s.fim.isValid()) {
            back = QColor(0, 128, 0);
        } else if (s.lido.isValid()) {
            // Orange: seen but not finished. Finished steps were already taken by the green branch
            // above.
            back = QColor(255, 128, 0);
        } else {
            back = QColor(128, 0, 0);
        }
        return QBrush(background ? back : text);
    });
    // These widths only hold until the measuring block below, which sets every column again from
    // the font actually in use.
    DbgAcompanhamento = shell::browseGrid(page, QStringLiteral("DbgAcompanhamento"), stepModel_, {72, 68, 68, 68, 68, 68, 68, 84}, this);
    DbgAcompanhamento->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgAcompanhamento->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgAcompanhamento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column whole at 1024x768: a point smaller than the screen's
    // text, each column as wide as its longest content, the buttons below.
    {
        QFont small = DbgAcompanhamento->font();
        // A font of 9 points becomes 8, and one of 7 or less is left alone. A font sized in pixels
        // reports -1 here and is therefore not touched either.
        if (small.pointSizeF() > 7)
            small.setPointSizeF(small.pointSizeF() - 1);
        DbgAcompanhamento->setFont(small);
        DbgAcompanhamento->horizontalHeader()->setFont(small);
        const QFontMetrics text(small);
        QFont bold = small;
        bold.setBold(true);
        const QFontMetrics title(bold);
        int c = 0;
        for (const StepColumn& column : kStepColumns) {
            // Sample texts stand for the longest content: eight letters for a name, a full
            // duration, or a day and time. The column takes the wider of the sample and its bold
            // title, plus 8 pixels.
            const QString widest = column.field == std::string_view("atendente") ? QStringLiteral("XXXXXXXX")
                                   : column.field == std::string_view("duracao") ? QStringLiteral("00d 00h 00m 00s")
                                                                                 : QStringLiteral("00/00 00:00");
            DbgAcompanhamento->setColumnWidth(
                c++, std::max(text.horizontalAdvance(widest), title.horizontalAdvance(QString::fromUtf8(column.title))) + 8);
        }
    }
    layout->addWidget(DbgAcompanhamento, 1);
    // While MontaAndamento is moving the row itself, showingSteps_ holds this back. Without it a
    // half-finished reload would mark steps as seen and start another reload; MontaAndamento calls
    // stepRowChanged once at its end instead.
    connect(DbgAcompanhamento->selectionModel(), &QItemSelectionModel::currentRowChanged, this, ui::guarded([this] {
                if (!showingSteps_)
                    stepRowChanged();
            }));
    connect(DbgAcompanhamento, &QAbstractItemView::doubleClicked, this, ui::guarded([this](const QModelIndex& index) {
                DbgAcompanhamentoDblClick(stepModel_->fieldName(index.column()));
            }));
    // A click on the duration title only sets the flag and keeps orderField_, since duration is
    // not a stored field. A click on any other title becomes the order passed to work_.steps.
    // Either way the grid is read again.
    connect(DbgAcompanhamento->horizontalHeader(), &QHeaderView::sectionClicked, this, ui::guarded([this](int column) {
                byDuration_ = column == 7;
                if (!byDuration_)
                    orderField_ = stepModel_->fieldName(column);
                MontaAndamento();
            }));
    auto* buttons = new QHBoxLayout;
    // Buttons take no focus, so the grid keeps its keyboard position, and each action runs through
    // ui::guarded because refuse() leaves it by an exception.
    auto button = [&](const QString& name, const QString& caption, const QString& tip, std::function<void()> action) {
        QPushButton* b = ui::button(page, name, caption, Qt::NoFocus);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, ui::guarded(std::move(action)));
        buttons->addWidget(b);
        return b;
    };
    // This button and the next one open the same panel; the flag decides whether the row for a new
    // responsible can appear in it.
    BtEncaminhar = button(QStringLiteral("BtEncaminhar"), QStringLiteral("Responsabilizar"),
                          QStringLiteral("Encaminha o Atendimento para outro Responsável"), [this] { openForwarding(true); });
    BtNovoAcompanhamento = button(QStringLiteral("BtNovoAcompanhamento"), QStringLiteral("Acompanhamento"),
                                  QStringLiteral("Novo Acompanhamento"), [this] { openForwarding(false); });
    BtExcluirAndamento =
        button(QStringLiteral("BtExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir Acompanhamento"), [this] { removeStep(); });
    // Stays off until enableStepButtons has a step to judge.
    BtExcluirAndamento->setEnabled(false);
    BtCapturar = button(QStringLiteral("BtCapturar"), QStringLiteral("Capturar"), QStringLiteral("Capturar a Responsabilidade do Atendimento"),
                        [this] { BtCapturarClick(); });
    buttons->addStretch();
    layout->addLayout(buttons);
    PaginasBaixo->addTab(page, QStringLiteral("Acompanhamento"));

    RichAcompanhamento = new QTextEdit(PaginasBaixo);
    RichAcompanhamento->setObjectName(QStringLiteral("RichAcompanhamento"));
    RichAcompanhamento->setReadOnly(true);
    PaginasBaixo->addTab(RichAcompanhamento, QStringLiteral("Acompanhamento Completo"));
    // Pages are recognised by their caption and read again each time they are shown. Changing a
    // tab's title without changing it here would leave that page without its refresh.
    connect(PaginasBaixo, &QTabWidget::currentChanged, this, ui::guarded([this](int index) {
                const QString tab = PaginasBaixo->tabText(index);
                if (tab == QLatin1String("Acompanhamento Completo"))
                    MontaAcompanhamento();
                else if (tab == QLatin1String("Acompanhamento"))
                    MontaAndamento();
                else if (tab == QLatin1String("Pagamento"))
                    Debitos();
            }));

    // The payments page: its grid and its two buttons.
    auto* pay = new QWidget(PaginasBaixo);
    auto* payLayout = new QHBoxLayout(pay);
    payLayout->setContentsMargins(1, 1, 1, 1);
    debitModel_ = new ui::QueryGridModel(this);
    // Brazilian notation with two decimals: 1234.5 is shown as 1.234,50.
    const auto money = [](const db::Field& f) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.asFloat(), 'f', 2); };
    // Two columns carry the same title: the first is the expected amount, beside its due date, and
    // the second the amount actually paid, beside its payment date.
    debitModel_->bind(Debito, {{.field = QStringLiteral("documento"), .title = QStringLiteral("Documento")},
                               {.field = QStringLiteral("datavencimento"), .title = QStringLiteral("Vencimento"),
                                .text = [](const db::Field& f) { return f.isNull() ? QString() : f.asDate().toString(QStringLiteral("dd/MM/yy")); }},
                               {.field = QStringLiteral("valorprevisto"), .title = QStringLiteral("Valor R$"), .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = money},
                               {.field = QStringLiteral("datapagamento"), .title = QStringLiteral("Pagou"),
                                .text = [](const db::Field& f) { return f.isNull() ? QString() : f.asDate().toString(QStringLiteral("dd/MM/yy")); }},
                               {.field = QStringLiteral("valorreal"), .title = QStringLiteral("Valor R$"), .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = money},
                               {.field = QStringLiteral("formapagamento"), .title = QStringLiteral("Cheque / Banco / Cartão ")}});
    // Styles the titles only, grey and centred; body cells get no colour from here.
    debitModel_->setCellRule([](int row, int, int role) -> QVariant {
        if (row >= 0)
            return {};
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(192, 192, 192));
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    });
    DbgPagamento = shell::browseGrid(pay, QStringLiteral("DbgPagamento"), debitModel_, {120, 80, 90, 80, 90, 160}, this);
    payLayout->addWidget(DbgPagamento, 1);
    auto* payButtons = new QVBoxLayout;
    for (const auto& [name, caption, tip] : {std::tuple{"BtPagamento", "Pagamento", "Associar Pagamento no Financeiro"},
                                             std::tuple{"BtBoleto", "Boleto", "Emitir Boleto Bancário"}}) {
        QPushButton* b = ui::button(pay, QLatin1String(name), QLatin1String(caption), Qt::NoFocus);
        b->setToolTip(QString::fromUtf8(tip));
        // Compared as a string_view so that the characters count and not the address of the
        // literal.
        const bool payment = std::string_view(name) == "BtPagamento";
        connect(b, &QPushButton::clicked, this, ui::guarded([this, payment] { payment ? BtPagamentoClick() : BtBoletoClick(); }));
        payButtons->addWidget(b);
    }
    payButtons->addStretch();
    payLayout->addLayout(payButtons);
}

namespace {

// Drags a panel over its screen by its title: pressed, moved, released; the
// panel stays inside the screen.
class TitleDrag : public QObject {
public:
    // The title is both the watched widget and the parent, so the filter is destroyed along with
    // it and needs no other owner.
    TitleDrag(QWidget* title, QWidget* panel) : QObject(title), panel_(panel) { title->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton) {
                // Keeps the distance between pointer and panel corner in global coordinates.
                // Pressed at (500,300) with the panel at (100,50) it is (400,250); moving to
                // (520,310) then places the panel at (120,60).
                from_ = m->globalPosition().toPoint() - panel_->pos();
                dragging_ = true;
            }
        } else if (event->type() == QEvent::MouseMove && dragging_) {
            const QPoint to = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - from_;
            const QWidget* screen = panel_->parentWidget();
            // In a parent 1000 wide, a panel of 400 can go from x 0 to 600. The inner max keeps
            // the upper bound at 0 when the panel is larger than its parent, because std::clamp
            // requires that the upper bound is not below the lower one.
            panel_->move(std::clamp(to.x(), 0, std::max(0, screen->width() - panel_->width())),
                         std::clamp(to.y(), 0, std::max(0, screen->height() - panel_->height())));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
        }
        // The events are only watched, not consumed, so the title still handles them as usual.
        return false;
    }

private:
    QWidget* panel_;
    QPoint from_;
    bool dragging_ = false;
};

} // namespace

void TAtendimento::movedByTitle(QWidget* title, QWidget* panel)
{
    title->setCursor(Qt::SizeAllCursor);
    title->setToolTip(QStringLiteral("Arraste pelo título para mover"));
    // Not leaked: the filter makes the title its parent and installs itself on it.
    new TitleDrag(title, panel);
}

// Has to run after the pages and the activity's boxes are built, since the end of it reaches into
// PaginasDireita, fields_, MemoProblema and MemoAndamento. The object names given here matter too:
// a refused forwarding finds its control by name.
void TAtendimento::buildWorkPanels()
{
    using shell::PanelButton;
    // Gives every panel a vertical layout with the title on top; the two helpers below cast
    // p->layout() to QVBoxLayout and rely on this. The label goes back through the reference so
    // that a panel can be retitled when it opens.
    auto panelOf = [this](const QString& name, QLabel*& title, const QString& caption) {
        QFrame* p = shell::popupPanel(this, name);
        auto* v = new QVBoxLayout(p);
        title = ui::label(p, QStringLiteral("Lb") + name, caption);
        title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(title);
        movedByTitle(title, p);
        return p;
    };
    // Appends at the bottom of the layout, so it is called once the rest of the panel's content is
    // in place.
    auto buttonsRow = [](QFrame* p, std::vector<PanelButton> list) {
        auto* row = new QHBoxLayout;
        for (QPushButton* b : shell::panelButtons(p, std::move(list)))
            row->addWidget(b);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(row);
    };
    // The row of a new deadline with its calendar picture: the comment's
    // calendar opens beside the picture, the forwarding's at the panel's
    // bottom-right corner.
    auto deadlineRow = [this](QFrame* p, QLineEdit*& edit, const QString& name, const QString& picture, bool atCorner) {
        // The row is returned so that the caller can hide label, box and calendar together for
        // users who may not set a deadline.
        auto* row = new QWidget(p);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("Novo Prazo :"), row));
        edit = ui::edit(row, name);
        // With the mask, an untouched box still holds its separators, so its text is not empty.
        // typedMoment turns such a text into "no deadline".
        edit->setInputMask(QStringLiteral("99/99/9999 99:99"));
        h->addWidget(edit);
        auto* calendar = new QToolButton(row);
        calendar->setObjectName(picture);
        calendar->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        calendar->setToolTip(QStringLiteral("Calendário"));
        calendar->setFocusPolicy(Qt::NoFocus);
        h->addWidget(calendar);
        // The lambda runs long after this helper has returned, so it keeps a copy of the pointer
        // and not the reference parameter.
        QLineEdit* box = edit;
        connect(calendar, &QToolButton::clicked, this, ui::guarded([this, p, box, calendar, atCorner] {
                    const QPoint at = atCorner ? p->mapToGlobal(QPoint(p->width(), p->height()))
                                               : calendar->mapToGlobal(QPoint(calendar->width(), 0));
                    // The popup takes the vertical position before the horizontal one.
                    shell::ShowCalendarPopup(hub_, box, {}, at.y(), at.x());
                }));
        h->addStretch();
        static_cast<QVBoxLayout*>(p->layout())->addWidget(row);
        return row;
    };

    // "Comentários": a comment on a step, or a complement of the description.
    PnComentario = panelOf(QStringLiteral("PnComentario"), LbComentario, QStringLiteral("Comentários"));
    ComentarioTexto = new QPlainTextEdit(PnComentario);
    ComentarioTexto->setObjectName(QStringLiteral("ComentarioTexto"));
    ComentarioTexto->setMinimumSize(420, 140);
    PnComentario->layout()->addWidget(ComentarioTexto);
    RowPrazoComentario = deadlineRow(PnComentario, NovoPrazoComentario, QStringLiteral("NovoPrazoComentario"), QStringLiteral("ImNovoPrazo"), false);
    // "Esc" only hides the panel. The text typed remains in the box until the next opening clears
    // it.
    buttonsRow(PnComentario, {{QStringLiteral("SigaComentario"), QStringLiteral("Siga"), QStringLiteral("Executar"), [this] { SigaAndamentoClick(); }},
                              {QStringLiteral("SaidaComentario"), QStringLiteral("Esc"), QStringLiteral("Saída"), [this] {
                                   PnComentario->hide();
                                   DbgAcompanhamento->setFocus();
                               }}});

    // "Encaminhar": forwarding and follow-ups.
    QLabel* title = nullptr;
    // The caption of this panel stays the same for both of its uses, so its label is not kept in a
    // member.
    PnEncaminhar = panelOf(QStringLiteral("PnEncaminhar"), title, QStringLiteral("Encaminhar"));
    RowResponsavel = new QWidget(PnEncaminhar);
    auto* rh = new QHBoxLayout(RowResponsavel);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->addWidget(new QLabel(QStringLiteral("Responsável"), RowResponsavel));
    NovoResponsavel = ui::combo(RowResponsavel, QStringLiteral("NovoResponsavel"));
    rh->addWidget(NovoResponsavel, 1);
    PnEncaminhar->layout()->addWidget(RowResponsavel);
    auto* body = new QHBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("D\ne\ns\nc\nr\ne\nv\na"), PnEncaminhar));
    NovoTexto = new QPlainTextEdit(PnEncaminhar);
    NovoTexto->setObjectName(QStringLiteral("NovoTexto"));
    NovoTexto->setMinimumSize(300, 160);
    body->addWidget(NovoTexto, 1);
    // The order of the two tabs is read by number: index 1, by sector, makes
    // SigaNovoAndamentoClick set bySector.
    PaginasAcompanhar = new QTabWidget(PnEncaminhar);
    PaginasAcompanhar->setObjectName(QStringLiteral("PaginasAcompanhar"));
    NovoPessoas = new QListWidget(PaginasAcompanhar);
    NovoPessoas->setObjectName(QStringLiteral("NovoPessoas"));
    NovoSetores = new QListWidget(PaginasAcompanhar);
    NovoSetores->setObjectName(QStringLiteral("NovoSetores"));
    PaginasAcompanhar->addTab(NovoPessoas, QStringLiteral("Por Nome"));
    PaginasAcompanhar->addTab(NovoSetores, QStringLiteral("Por Setor"));
    body->addWidget(PaginasAcompanhar);
    static_cast<QVBoxLayout*>(PnEncaminhar->layout())->addLayout(body);
    deadlineRow(PnEncaminhar, NovoPrazo, QStringLiteral("NovoPrazo"), QStringLiteral("ImPrazoAndamento"), true);
    buttonsRow(PnEncaminhar,
               {{QStringLiteral("SigaNovoAndamento"), QStringLiteral("Siga"), QStringLiteral("Executar"), [this] { SigaNovoAndamentoClick(); }},
                {QStringLiteral("NenhumNovo"), QStringLiteral("Nenhum"), QStringLiteral("Desmarcar todos"), [this] { tickAll(NovoPessoas, false); }},
                {QStringLiteral("TodosNovo"), QStringLiteral("Todos"), QStringLiteral("Marcar Todos os Funcionários"), [this] { tickAll(NovoPessoas, true); }},
                {QStringLiteral("EnvolvidosNovo"), QStringLiteral("Envolvidos"), QStringLiteral("Marcar apenas os envolvidos na atividade"),
                 [this] { MarcarAndamentoEnvolvidoClick(); }},
                {QStringLiteral("SaidaNovoAndamento"), QStringLiteral("Esc"), QStringLiteral("Saída"), [this] {
                     PnEncaminhar->hide();
                     DbgAcompanhamento->setFocus();
                 }}});

    // The alert.
    PnAlerta = panelOf(QStringLiteral("PnAlerta"), LbAlerta, QStringLiteral("Data Hora do Próximo Alerta"));
    auto* ah = new QHBoxLayout;
    LbPrazoAlerta = ui::label(PnAlerta, QStringLiteral("LbPrazoAlerta"), QStringLiteral("Prazo"));
    ah->addWidget(LbPrazoAlerta);
    AlertaData = ui::edit(PnAlerta, QStringLiteral("AlertaData"));
    // Read-only because the moment comes from the proposal or from a choice in CbRemarcar, which
    // keeps it in the form that typedMoment can read back.
    AlertaData->setReadOnly(true);
    AlertaData->setMinimumWidth(130);
    ah->addWidget(AlertaData);
    CbRemarcar = ui::combo(PnAlerta, QStringLiteral("CbRemarcar"));
    // The captions are added in the order of alertChoices(), because CbRemarcarChange uses the
    // combo's index to find the seconds of the choice.
    for (const AlertChoice& c : alertChoices())
        CbRemarcar->addItem(c.caption);
    CbRemarcar->setCurrentIndex(-1);
    // The activated signal comes from the user's choice alone, so the setCurrentIndex(-1) of
    // openAlert does not overwrite the proposed moment. It also fires when the same entry is
    // picked twice.
    connect(CbRemarcar, &QComboBox::activated, this, ui::guarded([this](int i) { CbRemarcarChange(i); }));
    ah->addWidget(CbRemarcar);
    static_cast<QVBoxLayout*>(PnAlerta->layout())->addLayout(ah);
    buttonsRow(PnAlerta, {{QStringLiteral("SigaPrevisaoAlerta"), QStringLiteral("Siga"), QStringLiteral("Executar"), [this] { SigaPrevisaoAlertaClick(); }},
                          {QStringLiteral("SaidaPrevisaoAlerta"), QStringLiteral("Esc"), QStringLiteral("Saída"), [this] {
                               PnAlerta->hide();
                               DbgAcompanhamento->setFocus();
                           }}});

    // The conclusion (or reactivation).
    PnConclusao = panelOf(QStringLiteral("PnConclusao"), LbConclusao, QStringLiteral("Conclusão da Atividade"));
    ConclusaoTexto = new QPlainTextEdit(PnConclusao);
    ConclusaoTexto->setObjectName(QStringLiteral("ConclusaoTexto"));
    ConclusaoTexto->setMinimumSize(420, 160);
    PnConclusao->layout()->addWidget(ConclusaoTexto);
    buttonsRow(PnConclusao, {{QStringLiteral("SigaConclusao"), QStringLiteral("Siga"), QStringLiteral("Executar"), [this] { SigaConclusaoClick(); }},
                             {QStringLiteral("SaidaConclusao"), QStringLiteral("Esc"), QStringLiteral("Saída"), [this] {
                                  PnConclusao->hide();
                                  // openConclusion has already put the activity in edit, so
                                  // leaving the panel must cancel that edit as well and not just
                                  // hide the panel.
                                  if (pending_)
                                      register_->cancel();
                                  DbgAcompanhamento->setFocus();
                              }}});

    // The printing choice.
    QLabel* printTitle = nullptr;
    PnImprimir = panelOf(QStringLiteral("PnImprimir"), printTitle, QStringLiteral("   Impressão"));
    ListaImprimir = new QListWidget(PnImprimir);
    ListaImprimir->setObjectName(QStringLiteral("ListaImprimir"));
    // SigaImprimirClick reads the row number: 0 is the plain list, 1 the list with each
    // description and 2 the service note. New entries have to keep these places.
    ListaImprimir->addItems({QStringLiteral("Listagem Sintética"), QStringLiteral("Listagem Sintética com Resumo da Atividade"),
                             QStringLiteral("Nota de Serviço")});
    ListaImprimir->setCurrentRow(0);
    PnImprimir->layout()->addWidget(ListaImprimir);
    buttonsRow(PnImprimir, {{QStringLiteral("SigaImprimir"), QStringLiteral("Siga"), QStringLiteral("Executar"), [this] { SigaImprimirClick(); }},
                            {QStringLiteral("SaidaImprimir"), QStringLiteral("Esc"), QStringLiteral("Saída"), [this] {
                                 PnImprimir->hide();
                                 DbgAcompanhamento->setFocus();
                             }}});

    // The solution is typed on its page; typing puts the activity in edit.
    if (auto* solution = PaginasDireita->findChild<QTextEdit*>(QStringLiteral("DbSolucao"))) {
        solution->setReadOnly(false);
        connect(solution, &QTextEdit::textChanged, this, ui::guarded([this, solution] {
                    // textChanged also fires when the program fills the box for another activity.
                    // Having the focus tells typing from loading; otherwise merely showing an
                    // activity would put it in edit.
                    if (!solution->hasFocus() || !current_.loaded())
                        return;
                    // Must come before pending_ is used: it either fills pending_ or leaves by an
                    // exception.
                    editActivity();
                    pending_->solucao = solution->toPlainText();
                }));
    }
    // The calendar picture of the activity's deadline.
    if (QLineEdit* deadline = fields_.value(QStringLiteral("prazoconclusao"))) {
        QAction* picture = deadline->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
        picture->setObjectName(QStringLiteral("ImPrazo"));
        connect(picture, &QAction::triggered, this, ui::guarded([this] { Image12Click(); }));
    }
    // The description's double click: a complement; the boxes of the end and the return.
    MemoProblema->viewport()->installEventFilter(this);
    MemoAndamento->viewport()->installEventFilter(this);
}

// ------------------------------------------------------------------ the grid

void TAtendimento::MontaAndamento()
{
    // The steps are read twice: through work_ into stepRows_, which serves the rules and colours,
    // and by a query that feeds the grid. The rest of the method keeps the two in the same order
    // and then settles which row is current.
    if (current_.numero.isEmpty())
        return;
    // Remembered by record and not by row number, because the new reading may be sorted
    // differently or have other steps in it.
    const QString keep = currentStep() ? currentStep()->recno : QString();
    stepRows_ = work_.steps(current_.numero, orderField_);
    if (byDuration_) {
        // "Tempo" is worked out here, never asked of the database.
        const QDateTime n = work_.now();
        // A step without a start counts as 0 seconds and comes first. All comparisons use the one
        // moment n, so open steps do not change their length while the sort is running.
        auto seconds = [&n](const Step& s) {
            return s.inicio.isValid() ? shell::DateTimeToSecondCount(s.fim.isValid() ? s.fim : n) - shell::DateTimeToSecondCount(s.inicio) : 0;
        };
        // Shortest first; being stable, the sort leaves steps of equal length in the order
        // work_.steps gave them.
        std::stable_sort(stepRows_.begin(), stepRows_.end(), [&](const Step& a, const Step& b) { return seconds(a) < seconds(b); });
    }
    QStringList order;
    for (const Step& s : stepRows_)
        order << db::quote(s.recno);
    // From here until the row is placed, row changes of the grid are not acted upon.
    showingSteps_ = true;
    // FIELD gives a record's position in the list, so for stepRows_ holding 7, 3 and 9 the query
    // returns them in that order. The empty duracao column is there for the grid to bind to.
    // Without steps the clause is left out, since an empty list would not be valid SQL.
    hub_.sql().OpenQueryRetrying(Andamento, hub_.ZivaraRede,
                                 QStringLiteral("select *,'' as duracao from ") + tables_.steps + QStringLiteral(" where Numero=")
                                     + db::quote(current_.numero)
                                     + (order.isEmpty() ? QString() : QStringLiteral(" order by field(recno,") + order.join(QLatin1Char(',')) + QLatin1Char(')')),
                                 false);
    stepModel_->reload();
    // Makes the view repaint its titles, so that the green one follows the field just sorted by.
    for (int c = 0; c < stepModel_->columnCount(); ++c)
        emit stepModel_->headerDataChanged(Qt::Horizontal, c, c);
    // On the user's own row (which marks it seen), else where it was.
    int row = -1;
    // The user's first own step wins over the row he was on, so a plain reload moves him back to
    // his own step. A caller that wants another step to stay current goes through goToStep.
    for (size_t i = 0; i < stepRows_.size(); ++i)
        if (sameUser(stepRows_[i].atendente, work_.user()) && row < 0)
            row = int(i);
    // The remembered step counts only when the user has no step of his own here and his name is
    // not blank; failing that, the first row is taken.
    if (!keep.isEmpty() && !sameUser(work_.user(), QString()))
        for (size_t i = 0; i < stepRows_.size(); ++i)
            if (stepRows_[i].recno == keep && row < 0)
                row = int(i);
    if (row < 0 && !stepRows_.empty())
        row = 0;
    if (row >= 0)
        DbgAcompanhamento->setCurrentIndex(stepModel_->index(row, 0));
    showingSteps_ = false;
    // Called directly because the row signal was held back, and because the row number may be
    // unchanged although its content is new.
    stepRowChanged();
}

// Returns a copy, so the callers can go on using its recno after the grid has been read again.
// Empty when the grid is not built, no row is current or the row lies beyond stepRows_.
std::optional<Step> TAtendimento::currentStep() const
{
    if (!DbgAcompanhamento)
        return std::nullopt;
    const int row = DbgAcompanhamento->currentIndex().row();
    if (row < 0 || row >= int(stepRows_.size()))
        return std::nullopt;
    return stepRows_[size_t(row)];
}

void TAtendimento::goToStep(const QString& recno)
{
    // The reload comes first and may place the row on the user's own step; the search afterwards
    // overrides that. If the step no longer exists, the focus goes to the tree.
    MontaAndamento();
    for (size_t i = 0; i < stepRows_.size(); ++i)
        if (stepRows_[i].recno == recno) {
            DbgAcompanhamento->setCurrentIndex(stepModel_->index(int(i), 0));
            DbgAcompanhamento->setFocus();
            return;
        }
    TreeAtividade->setFocus();
}

void TAtendimento::stepRowChanged()
{
    std::optional<Step> s = currentStep();
    // The user's own step is seen once he stands on it.
    // The grid reads its rows again, so that "Visto" shows what was written
    // (the next pass finds the step seen and goes on).
    if (s && !PnEncaminhar->isVisible() && work_.markSeen(*s)) {
        MontaAndamento();
        return;
    }
    enableStepButtons();
    MontaAndamentoRich();
}

void TAtendimento::enableStepButtons()
{
    const std::optional<Step> s = currentStep();
    const QString u = work_.user();
    const bool finished = s && s->fim.isValid();
    const bool responsible = sameUser(current_.responsavel, u);
    const bool creator = sameUser(current_.criador, u);
    // Holders of the right may delete any selected step; the responsible or the creator may do so
    // while the selected step is unfinished. Without a selected step the button is off.
    BtExcluirAndamento->setEnabled(s && (hub_.rights().UserHasRight(QStringLiteral("duredivexcluir")) || ((responsible || creator) && !finished)));
    // Depends on the selected step: a responsible who is not the creator may always forward, a
    // creator while that step is unfinished, and after that only if he is also the responsible.
    // With no step selected, finished is false.
    BtEncaminhar->setEnabled((!creator && responsible) || (creator && !finished) || (creator && finished && responsible));
}

void TAtendimento::MontaAndamentoRich()
{
    const std::optional<Step> s = currentStep();
    // Rebuilt from scratch for each row: the description of the activity, a rule of 36 dashes,
    // then the text of the selected step, or an empty line when there is none.
    MemoAndamento->clear();
    MemoAndamento->append(QStringLiteral("  Descrição da Atividade  "));
    MemoAndamento->append(current_.problema);
    MemoAndamento->append(QString(36, QLatin1Char('-')));
    MemoAndamento->append(s ? s->andamento : QString());
}

void TAtendimento::MontaAcompanhamento()
{
    // Cleared before the checks, so that without an activity, or when the query fails, the page is
    // empty and does not go on showing the previous activity's log.
    RichAcompanhamento->clear();
    if (current_.numero.isEmpty())
        return;
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      QStringLiteral("select andamento,lido from ") + tables_.steps + QStringLiteral(" where Numero=")
                                          + db::quote(current_.numero),
                                      false))
        return;
    for (q.first(); !q.eof(); q.next())
        RichAcompanhamento->append(q.textOf(QStringLiteral("andamento")));
}

void TAtendimento::reloadActivity(const QString& stepRecno)
{
    // Copied first, because current_ is overwritten on the next line and would otherwise lose the
    // number when the activity is not found.
    const QString number = current_.numero;
    current_ = work_.activity(number);
    // The activity can no longer be read, so there is nothing to show and the tree is rebuilt.
    if (!current_.loaded()) {
        MontaTree();
        return;
    }
    showActivity(number);
    // Comes last, so that the requested step ends up as the current one.
    if (!stepRecno.isEmpty())
        goToStep(stepRecno);
}

// ------------------------------------------------------------------ double clicks

void TAtendimento::DbgAcompanhamentoDblClick(const QString& field)
{
    // On the user's own step a double click acts on the field; on somebody else's it opens the
    // comment panel. The start, seen and duration columns have no branch and do nothing, and the
    // row written at creation is refused whatever the column.
    const std::optional<Step> s = currentStep();
    if (!s)
        return;
    const QString f = field.toLower();
    const QString u = work_.user();
    if (StepRules::isCreationRow(*s, current_.criador))
        refuse(QStringLiteral(" não é possível alterar um lançamento original da criação da Atividade !!!"), DbgAcompanhamento);
    if (f == QLatin1String("atendente") || f == QLatin1String("prazo")) {
        NovoPrazoComentario->clear();
        openComments(f);
        return;
    }
    const bool own = sameUser(s->atendente, u);
    if (f == QLatin1String("alerta")) {
        own ? openAlert(QStringLiteral("Definição do Alerta")) : openComments(f);
        return;
    }
    if (f == QLatin1String("ciente")) {
        if (!own)
            openComments(f);
        else if (!s->ciente.isValid())
            openAlert(QStringLiteral("Data Hora do Primeiro Alerta"));
        return;
    }
    if (f == QLatin1String("fim")) {
        // Asked before looking at whose step it is, so the refusal also holds for commenting on
        // another person's conclusion. The cursor goes to column 3, "Ciente", before the message.
        if (const auto r = work_.finishRefusal(*s)) {
            DbgAcompanhamento->setCurrentIndex(stepModel_->index(DbgAcompanhamento->currentIndex().row(), 3));
            refuse(*r, DbgAcompanhamento);
        }
        if (!own) {
            openComments(f);
            return;
        }
        // Someone who is not the responsible closes only his own step. The responsible's own step
        // stands for the whole activity, so it goes through the conclusion panel, or through
        // reactivation if it is already finished.
        if (!sameUser(current_.responsavel, u)) {
            work_.finishStep(*s);
            goToStep(s->recno);
            return;
        }
        openConclusion(s->fim.isValid());
    }
}

void TAtendimento::openComments(const QString& field)
{
    const std::optional<Step> s = currentStep();
    if (!s)
        return;
    commentField_ = field;
    // The word "Comentários" is more than a title: SigaAndamentoClick looks for it to tell a
    // comment on a step from a complement of the description.
    LbComentario->setText(QStringLiteral("Comentários para ") + s->atendente);
    ComentarioTexto->clear();
    const QString u = work_.user();
    // From the deadline column the creator may give a new deadline; from the other columns it is
    // the responsible.
    RowPrazoComentario->setVisible(field == QLatin1String("prazo") ? sameUser(current_.criador, u) : sameUser(current_.responsavel, u));
    shell::showCentred(this, PnComentario, ComentarioTexto);
}

void TAtendimento::DbProblemaDblClick()
{
    if (!current_.loaded())
        return;
    if (const auto r = work_.complementRefusal(current_))
        refuse(*r, TreeAtividade);
    // Must not contain "Comentários", since this text is what sends SigaAndamentoClick down the
    // complement branch.
    LbComentario->setText(QStringLiteral("Complemento Atividade"));
    ComentarioTexto->clear();
    RowPrazoComentario->setVisible(sameUser(current_.responsavel, work_.user()));
    shell::showCentred(this, PnComentario, ComentarioTexto);
}

void TAtendimento::SigaAndamentoClick()
{
    PnComentario->hide();
    // One panel serves two purposes, told apart by its title: a comment goes to the current step
    // and returns to it, a complement goes to the activity and needs no step.
    if (LbComentario->text().contains(QLatin1String("Comentários"))) {
        const std::optional<Step> s = currentStep();
        if (!s)
            return;
        const QString deadline = NovoPrazoComentario->text();
        const QDateTime p = RowPrazoComentario->isVisible() && shell::ParseIntegerText(deadline.left(2)) > 0 ? typedMoment(deadline) : QDateTime();
        work_.comment(*s, ComentarioTexto->toPlainText(), p);
        reloadActivity(s->recno);
        DbgAcompanhamento->setFocus();
        return;
    }
    work_.complement(current_, ComentarioTexto->toPlainText());
    reloadActivity();
}

// ------------------------------------------------------------------ alerts

void TAtendimento::openAlert(const QString& title)
{
    const std::optional<Step> s = currentStep();
    if (!s)
        return;
    LbAlerta->setText(title);
    // The proposal supplies both the first moment shown and whether the deadline has passed, which
    // turns the label red.
    const StepRules::Proposal p = work_.alertProposal(*s, current_);
    LbPrazoAlerta->setText(p.overdue ? QStringLiteral("Prazo Vencido") : QStringLiteral("Prazo"));
    LbPrazoAlerta->setStyleSheet(p.overdue ? QStringLiteral("color: red;") : QStringLiteral("color: #004000;"));
    // SigaPrevisaoAlertaClick reads this text back with typedMoment, so momentText and typedMoment
    // have to keep to the same format.
    AlertaData->setText(momentText(p.moment));
    CbRemarcar->setCurrentIndex(-1);
    shell::showCentred(this, PnAlerta, CbRemarcar);
}

void TAtendimento::CbRemarcarChange(int index)
{
    const std::optional<Step> s = currentStep();
    if (!s || index < 0 || index >= int(alertChoices().size()))
        return;
    // Worked out from the step and the activity and not from the moment in the box, so trying
    // several choices one after the other does not add them up.
    AlertaData->setText(momentText(work_.rescheduled(*s, current_, alertChoices()[size_t(index)].seconds)));
}

void TAtendimento::SigaPrevisaoAlertaClick()
{
    const std::optional<Step> s = currentStep();
    if (!s)
        return;
    const QDateTime moment = typedMoment(AlertaData->text());
    // A refusal throws before the panel is hidden, so the user can pick another moment right
    // there.
    if (const auto r = work_.alertRefusal(moment, *s, current_))
        refuse(*r, CbRemarcar, QStringLiteral("OK"));
    work_.writeAlert(*s, moment);
    PnAlerta->hide();
    goToStep(s->recno);
}

// ------------------------------------------------------------------ conclusion and saving

void TAtendimento::editActivity()
{
    // In the concluded mode, editing needs its own right. Callers rely on this: once the method
    // returns, pending_ holds a row and can be used without a test.
    if (concluded_ && !hub_.rights().UserHasRight(QStringLiteral("duredivalterarconcluido")))
        refuse(QStringLiteral(" Atendimentos Concluídos não podem ser alterados !!!"), TreeAtividade, QStringLiteral("OK"));
    // Only the first call copies current_. Later calls in the same edit leave pending_ alone, so
    // changes already made in other boxes are kept.
    if (!pending_) {
        pending_ = current_;
        register_->setState(shell::EditState::Edit);
    }
}

void TAtendimento::openConclusion(bool reactivation)
{
    editActivity();
    reactivation_ = reactivation;
    LbConclusao->setText((reactivation ? QStringLiteral("Reativação da Atividade ") : QStringLiteral("Conclusão da Atividade ")) + current_.numero);
    if (reactivation) {
        ConclusaoTexto->setPlainText(current_.solucao.trimmed());
    } else {
        // The end is the moment the panel opens, not the moment "Siga" is pressed. It lives in
        // pending_ alone until the activity is saved; the option below gives the customer's return
        // the same moment.
        pending_->fim = work_.now();
        if (cfg::isOn(hub_, cfg::networkOption::duredivsolucaodataretorno))
            pending_->retorno = pending_->fim;
        ConclusaoTexto->clear();
    }
    shell::showCentred(this, PnConclusao, ConclusaoTexto);
}

void TAtendimento::Image12Click()
{
    if (!current_.loaded())
        return;
    if (!sameUser(current_.criador, work_.user()))
        refuse(QStringLiteral(" só quem pode alterar o prazo é o criador [") + current_.criador + QStringLiteral("] !!!"), DbgAcompanhamento);
    if (!hub_.rights().UserHasRight(QStringLiteral("duredivalterarprazo")))
        refuse(QStringLiteral(", você não tem direito a alterar este campo !!!"), DbgAcompanhamento);
    // Placed after both refusals, so a user who may not change the deadline does not leave the
    // activity in edit.
    editActivity();
    QLineEdit* box = fields_.value(QStringLiteral("prazoconclusao"));
    // The box normally shows a two-digit year; for the calendar it gets the four-digit one, so
    // that its first ten characters can be read back as a date. The short form is put back at the
    // end.
    box->setText(pending_->prazo.isValid() ? pending_->prazo.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    shell::ShowCalendarPopup(hub_, box, {}, box->mapToGlobal(QPoint(0, box->height())).y(), box->mapToGlobal(QPoint(0, 0)).x());
    const QDate chosen = shell::ParseDateText(box->text().left(10));
    // Only the day changes and the time is kept: a deadline of 10/03 14:30 with 12/03 chosen
    // becomes 12/03 14:30. Without a previous deadline the time is 00:00. An unreadable date
    // leaves the deadline as it was.
    if (chosen.isValid() && chosen.year() > 1)
        pending_->prazo = QDateTime(chosen, pending_->prazo.isValid() ? pending_->prazo.time() : QTime(0, 0));
    box->setText(pending_->prazo.isValid() ? pending_->prazo.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString());
}

void TAtendimento::SigaConclusaoClick()
{
    const std::optional<Step> s = currentStep();
    if (!s || !pending_)
        return;
    // Checked before anything is written; on refusal the panel stays open with its text and the
    // edit goes on.
    if (const auto r = work_.concludeRefusal(*s, current_, ConclusaoTexto->toPlainText(), reactivation_))
        refuse(*r, ConclusaoTexto);
    // Three separate updates, each with its own "not set" condition, so that a moment already
    // recorded is kept. A step seen yesterday but not finished keeps its "lido" and gets the
    // missing columns.
    for (const char* column : {"lido", "ciente", "fim"})
        hub_.sql().ExecNetworkSql(QStringLiteral("update ") + tables_.steps + QStringLiteral(" set ") + QLatin1String(column) + QLatin1Char('=')
                                  + db::quote(work_.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QStringLiteral(" where recno=")
                                  + db::quote(s->recno) + QStringLiteral(" and ") + shell::activity::notSet(QLatin1String(column)));
    pending_->solucao = ConclusaoTexto->toPlainText();
    PnConclusao->hide();
    // The row is copied out and the edit closed before saving, so that the reload afterwards finds
    // no pending changes and the register already in browse state.
    const ActivityRow row = *pending_;
    pending_.reset();
    register_->setState(shell::EditState::Browse);
    // True means that the activity was archived and has left this register, so the tree is
    // rebuilt; otherwise the same step is shown again.
    if (work_.save(row)) {
        MontaTree();
        return;
    }
    reloadActivity(s->recno);
}

void TAtendimento::DbConcluidoDblClick()
{
    if (!current_.loaded() || current_.fim.isValid())
        return;
    editActivity();
    // The rules are tried on a copy that already has the end set, so a refusal leaves pending_
    // without an end.
    ActivityRow probe = *pending_;
    probe.fim = work_.now();
    if (const auto r = work_.conclusionRefusal(probe)) {
        // The refusal has no field of its own, so its wording decides: with "Solução" the focus
        // goes to the solution, otherwise to the payment button. Rewording that message changes
        // where the focus goes.
        const bool payment = !r->contains(QLatin1String("Solução"));
        QWidget* focus = payment ? PaginasBaixo->findChild<QWidget*>(QStringLiteral("BtPagamento"))
                                 : PaginasDireita->findChild<QWidget*>(QStringLiteral("DbSolucao"));
        // The page the message names is shown with it.
        if (payment) {
            PaginasBaixo->show();
            PaginasBaixo->setCurrentWidget(DbgPagamento->parentWidget());
        }
        refuse(*r, focus, QStringLiteral("Ok"), false);
    }
    // Kept in the edit and shown in the box; the database is written when the activity is saved.
    pending_->fim = probe.fim;
    fields_.value(QStringLiteral("fim"))->setText(pending_->fim.toString(QStringLiteral("dd/MM/yy HH:mm")));
}

void TAtendimento::DbRetornoClienteDblClick()
{
    if (!current_.loaded())
        return;
    // Judges the edited values if there are any. The reference is not used after editActivity,
    // which may fill pending_.
    const ActivityRow& a = pending_ ? *pending_ : current_;
    if (const auto r = work_.returnRefusal(a)) {
        // A text starting with a comma leads to the first lower page, with the focus on the end
        // box if it mentions "Concluir" and on the step grid otherwise. The other refusals point
        // to the solution.
        if (r->startsWith(QLatin1Char(','))) {
            PaginasBaixo->setCurrentIndex(0);
            refuse(*r, r->contains(QLatin1String("Concluir")) ? static_cast<QWidget*>(fields_.value(QStringLiteral("fim"))) : DbgAcompanhamento);
        }
        refuse(*r, PaginasDireita->findChild<QWidget*>(QStringLiteral("DbSolucao")), QStringLiteral("Ok"), false);
    }
    editActivity();
    pending_->retorno = work_.now();
    // The customer's return also leaves a line in the description. For a user ANA it is "[ Retorno
    // Cliente = ANA]".
    pending_->problema += QStringLiteral("\r\n[ Retorno Cliente = ") + work_.user() + QLatin1Char(']');
    fields_.value(QStringLiteral("retornocliente"))->setText(pending_->retorno.toString(QStringLiteral("dd/MM/yy HH:mm")));
}

void TAtendimento::AtendCliFIMSetText(const QString& text)
{
    if (!current_.loaded())
        return;
    QLineEdit* box = fields_.value(QStringLiteral("fim"));
    const QDateTime fim = pending_ ? pending_->fim : current_.fim;
    const QString shown = fim.isValid() ? fim.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString();
    // Text equal to what the box shows is not a change, so leaving the box untouched does not
    // start an edit.
    if (text == shown)
        return;
    // The only thing that may be typed here is nothing: two blank first characters count as
    // emptied, which also covers a mask with just its separators. In the concluded mode not even
    // that is accepted, and the old text is put back.
    if (concluded_ || !text.left(2).trimmed().isEmpty()) {
        box->setText(shown);
        refuse(QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"), box);
    }
    box->clear();
    // A conclusion not yet saved is only dropped; a stored one is undone at
    // once, without "Salvar", and whatever else was pending goes with it.
    if (!current_.fim.isValid()) {
        if (pending_)
            pending_->fim = {};
        return;
    }
    work_.reopen(current_);
    if (pending_)
        register_->cancel();
    pending_.reset();
    register_->setState(shell::EditState::Browse);
    reloadActivity();
}

void TAtendimento::SoCriador(const QString& column, const QString& text)
{
    // Takes what was typed in one box of the activity into pending_. The stages are: no change,
    // refusal by the rules, start of the edit, then the column's own checks. Amount and deadline
    // return early; the other columns are stored as text on the last line.
    if (!current_.loaded())
        return;
    QLineEdit* box = fields_.value(column);
    ActivityRow a = pending_ ? *pending_ : current_;
    const bool deadline = column == QLatin1String("prazoconclusao");
    // Rebuilds what the box was showing, in the same format in which it is written further down.
    // It serves both to detect a change and to restore the box after a refusal.
    const QString shown = column == QLatin1String("total") ? shell::FormatNumberText(a.total, 2)
                          : deadline                       ? (a.prazo.isValid() ? a.prazo.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString())
                                                           : *a.text(column);
    if (text == shown)
        return;
    if (const auto r = work_.typingRefusal(column, a, concluded_)) {
        box->setText(shown);
        refuse(*r, box);
    }
    // editActivity refuses by throwing, so the old text has to be restored here before the
    // exception goes on; otherwise the box would show a value that was not accepted.
    try {
        editActivity();
    } catch (const ui::QuietAbort&) {
        box->setText(shown);
        throw;
    }
    if (column == QLatin1String("total")) {
        pending_->total = shell::ParseTypedAmount(text);
        // Shown again from the parsed amount, so the user sees what was understood and not what he
        // typed.
        box->setText(shell::FormatNumberText(pending_->total, 2));
        return;
    }
    if (deadline) {
        // Valid and having a moment are two things: an invalid text restores the box, while a
        // valid one without a moment empties the deadline.
        const TypedReturn typed = typedReturn(text);
        if (!typed.valid) {
            box->setText(shown);
            refuse(QStringLiteral("Data Invalida !!!"), box, QStringLiteral("Ok"), false);
        }
        pending_->prazo = typed.moment;
        box->setText(typed.moment.isValid() ? typed.moment.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString());
        return;
    }
    if (column == QLatin1String("resumoproblema")) {
        if (const auto r = work_.renameRefusal()) {
            box->setText(shown);
            refuse(*r, box);
        }
        // The profile follows the new subject line. A customer without one brings a warning only,
        // and the typed text is still stored below.
        const QString profile = work_.profile(pending_->cliente);
        if (profile.isEmpty())
            ui::ShowMessageBox(QStringLiteral("Cliente não tem Perfil, Informe a Gerente !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0,
                               ui::clYellow);
        else
            MemoPerfil->setPlainText(profile);
    }
    const bool typed = !text.trimmed().isEmpty();
    // Blank is accepted without a lookup, so both fields can be emptied.
    const bool unknownPriority = typed && column == QLatin1String("prioridade") && !work_.priorityExists(text);
    const bool unknownSystem = typed && column == QLatin1String("sistema") && !work_.systemExists(text);
    if (unknownPriority || unknownSystem) {
        // A code that is not found is emptied in the row and in the box, instead of going back to
        // the old value as the other refusals do.
        pending_->text(column)->clear();
        box->clear();
        if (unknownSystem)
            refuse(QStringLiteral("Código do Sistema não Encontrado !!!"), box, QStringLiteral("Ok"), false);
        // Reached for the priority only, because the refusal above it does not return.
        refuse(QStringLiteral("Tipo de Prioridade não Cadastrado !!!"), box, QStringLiteral("ERRO"), false);
    }
    *pending_->text(column) = text;
}

void TAtendimento::AtendCliRETORNOCLIENTESetText(const QString& text)
{
    if (!current_.loaded())
        return;
    QLineEdit* box = fields_.value(QStringLiteral("retornocliente"));
    const QDateTime before = pending_ ? pending_->retorno : current_.retorno;
    const QString shown = before.isValid() ? before.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString();
    if (text == shown)
        return;
    try {
        editActivity();
    } catch (const ui::QuietAbort&) {
        box->setText(shown);
        throw;
    }
    const TypedReturn typed = typedReturn(text);
    if (!typed.valid) {
        // Unlike the deadline, a return date that cannot be read is not restored: the pending
        // value and the box are both emptied.
        pending_->retorno = {};
        box->clear();
        refuse(QStringLiteral("Data Invalida !!!"), box, QStringLiteral("Ok"), false);
    }
    if (typed.moment.isValid()) {
        // The rules see a copy with the typed return in it. If they refuse, the return is emptied
        // and the wording picks the focus: the solution, the end box or, for the rest, the tree.
        ActivityRow probe = *pending_;
        probe.retorno = typed.moment;
        if (const auto r = work_.typedReturnRefusal(probe)) {
            pending_->retorno = {};
            box->clear();
            QWidget* focus = r->contains(QLatin1String("Solução")) ? PaginasDireita->findChild<QWidget*>(QStringLiteral("DbSolucao"))
                             : r->contains(QLatin1String("concluído")) ? static_cast<QWidget*>(fields_.value(QStringLiteral("fim")))
                                                                       : TreeAtividade;
            refuse(*r, focus, QStringLiteral("Ok"), false);
        }
    }
    // Also reached with a text that is valid but holds no moment, which removes the return date.
    pending_->retorno = typed.moment;
    box->setText(typed.moment.isValid() ? typed.moment.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString());
}

void TAtendimento::BtSalvarClick()
{
    if (!current_.loaded())
        return;
    // Called even if nothing was changed: it fills pending_ from current_ for the lines below, and
    // it stops a user without the right from saving in the concluded mode.
    editActivity();
    const ActivityRow row = *pending_;
    // Same order as in SigaConclusaoClick: the edit is closed first, then the row is saved and the
    // screen read again.
    pending_.reset();
    register_->setState(shell::EditState::Browse);
    const bool archived = work_.save(row);
    TreeAtividade->setFocus();
    if (archived) {
        MontaTree();
        return;
    }
    reloadActivity();
}

void TAtendimento::removeActivity()
{
    QTreeWidgetItem* item = TreeAtividade->currentItem();
    // Activity nodes are known by the "AT-" in their caption. On a node without it, current_ may
    // still hold an activity, so the node is tested as well and no activity is deleted by
    // surprise.
    if (!item || !item->text(0).contains(QLatin1String("AT-")) || !current_.loaded())
        refuse(QStringLiteral(", Você precisar focar primeiro a Atividade que quer Excluir !!!"), TreeAtividade);
    if (const auto r = work_.deleteRefusal(current_))
        refuse(*r, DbgAcompanhamento);
    if (!shell::askYes(QStringLiteral(", Deseja Excluir [") + current_.numero + QStringLiteral("] [") + current_.cliente + QStringLiteral("] ?")))
        return;
    work_.deleteActivity(current_);
    // The pages are emptied before the tree is rebuilt, so that they no longer refer to the
    // deleted activity.
    clearActivity();
    MontaTree();
}

// ------------------------------------------------------------------ forwarding

void TAtendimento::openForwarding(bool forwarding)
{
    const QString u = work_.user();
    // The row for a new responsible needs both the forwarding button and a user who is the
    // responsible or the creator. Its being hidden is what tells SigaNovoAndamentoClick that no
    // change of responsible was offered.
    const bool responsibleRow = forwarding && (sameUser(current_.responsavel, u) || sameUser(current_.criador, u));
    RowResponsavel->setVisible(responsibleRow);
    if (!forwarding)
        NovoPrazo->clear();
    NovoTexto->clear();
    // Filled from the inclusion panel's list of people only while it is empty; the two tick lists
    // below are rebuilt at each opening.
    if (NovoResponsavel->count() == 0)
        for (int i = 0; i < IncluirPessoas->count(); ++i)
            NovoResponsavel->addItem(IncluirPessoas->item(i)->text());
    NovoResponsavel->setCurrentIndex(-1);
    fillChecks(NovoPessoas, IncluirPessoas);
    fillChecks(NovoSetores, IncluirSetores);
    PaginasAcompanhar->setCurrentIndex(0);
    // Hiding or showing the row changes the height, so the size is settled before the panel is
    // centred.
    PnEncaminhar->adjustSize();
    shell::showCentred(this, PnEncaminhar, responsibleRow ? static_cast<QWidget*>(NovoResponsavel) : NovoTexto);
}

void TAtendimento::SigaNovoAndamentoClick()
{
    // isHidden asks about the row itself, whether openForwarding hid it, and does not depend on
    // the panel around it being visible.
    Forwarding f{.responsibleShown = !RowResponsavel->isHidden(),
                 .responsible = NovoResponsavel->currentText(),
                 .names = ticked(NovoPessoas),
                 .bySector = PaginasAcompanhar->currentIndex() == 1,
                 .sectors = ticked(NovoSetores),
                 .people = {},
                 .text = NovoTexto->toPlainText(),
                 .deadline = typedMoment(NovoPrazo->text())};
    // All the names of the list, ticked or not, go along beside the ticked ones in f.names.
    for (int i = 0; i < NovoPessoas->count(); ++i)
        f.people << NovoPessoas->item(i)->text();
    // The refusal names the control it concerns, which is looked up by object name inside the
    // panel. The panel stays open with everything that was typed and ticked.
    if (const auto r = work_.forwardRefusal(f)) {
        ui::ShowMessageBox(r->text, QStringLiteral("Atenção"), QStringLiteral("Ok"), 0, ui::clRed);
        if (QWidget* w = PnEncaminhar->findChild<QWidget*>(r->field))
            w->setFocus();
        throw ui::QuietAbort();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    work_.forward(current_, f);
    QApplication::restoreOverrideCursor();
    PnEncaminhar->hide();
    reloadActivity();
    TreeAtividade->setFocus();
}

void TAtendimento::MarcarAndamentoEnvolvidoClick()
{
    // Earlier ticks are dropped first, so the result is exactly the people involved and not an
    // addition to them.
    tickAll(NovoPessoas, false);
    const QStringList people = work_.involved(current_.numero, cfg::get(hub_.settings, cfg::FuncionarioVirtual));
    // Names are matched without regard to case. A person involved who is not in the list is passed
    // over.
    for (int i = 0; i < NovoPessoas->count(); ++i)
        if (people.contains(NovoPessoas->item(i)->text(), Qt::CaseInsensitive))
            NovoPessoas->item(i)->setCheckState(Qt::Checked);
}

void TAtendimento::removeStep()
{
    // Who may delete is settled in enableStepButtons, which switches the button for each selected
    // step; here only the confirmation is asked.
    const std::optional<Step> s = currentStep();
    if (!s)
        return;
    if (!shell::askYes(QStringLiteral(", Deseja Excluir este o acompanhamento de [") + s->atendente + QStringLiteral("] Acompanhamento ?")))
        return;
    work_.deleteStep(*s);
    MontaAndamento();
}

void TAtendimento::BtCapturarClick()
{
    if (!current_.loaded())
        return;
    // The rules come before the question, so the user is not asked to confirm something that would
    // then be refused.
    if (const auto r = work_.captureRefusal(current_))
        refuse(*r, TreeAtividade, QStringLiteral("OK"));
    if (!shell::askYes(QStringLiteral(", Deseja Ficar Responsável por esta atividade [") + current_.numero + QStringLiteral("] ?")))
        return;
    work_.capture(current_);
    reloadActivity();
}

// ------------------------------------------------------------------ payments and links

void TAtendimento::Debitos()
{
    // Closed even if no activity is loaded, and the model is reloaded in both cases, so the page
    // does not keep the entries of the previous activity.
    Debito.close();
    if (current_.loaded())
        hub_.sql().OpenQueryRetrying(Debito, hub_.ZivaraRede,
                                     QStringLiteral("select * from ") + work_.ledgerTable(current_) + work_.ledgerCondition(current_)
                                         + QStringLiteral(" order by datavencimento,recno"),
                                     false);
    debitModel_->reload();
}

void TAtendimento::BtPagamentoClick()
{
    if (!current_.loaded())
        return;
    if (const auto r = work_.paymentRefusal(current_))
        refuse(*r, TreeAtividade);
    finance::PagamentoChamada call;
    call.documentSql = QStringLiteral("select * from atendcli where Numero=") + db::quote(current_.numero);
    call.captionEnviar = QStringLiteral("F8 - Distribua os Valores acima para Contas a Receber / Recebidas");
    call.empresa = current_.empresa;
    call.numero = current_.numero;
    call.contaCliente = cfg::get(hub_.settings, cfg::VendaContaCliente);
    call.abas = QStringLiteral("Pre");
    call.cliente = current_.cliente;
    call.vendedor = current_.criador;
    // The issue date comes from the DataDisplay setting, not from the computer's clock.
    call.emissao = shell::ParseDateText(cfg::get(hub_.settings, cfg::DataDisplay));
    finance::PagamentoMostrar(hub_, call, this);
    // Read again before the test below, which has to see the entries as the payment screen left
    // them. The note is added only if there is at least one.
    Debitos();
    if (!Debito.isEmpty())
        work_.appendPaymentNote(current_);
    reloadActivity();
}

void TAtendimento::BtBoletoClick()
{
    // Works on the entries Debitos last read, so the payments page must have been loaded for this
    // activity.
    if (!current_.loaded() || Debito.isEmpty())
        return;
    // The scratch table the slip screen prints from.
    hub_.sql().ClearWorkTable(QStringLiteral("boleto"), QStringLiteral("Tmp"));
    for (Debito.first(); !Debito.eof(); Debito.next()) {
        const QString payer = work_.payerBlock(Debito.textOf(QStringLiteral("cliente")));
        // An entry whose payer is not found is reported and left out; the remaining ones are still
        // prepared.
        if (payer.isEmpty()) {
            shell::tellUser(QStringLiteral(", Cliente [") + current_.cliente + QStringLiteral("] não encontrado no arquivo de clientes !!!"), ui::clRed);
            continue;
        }
        const auto text = [this](const char* f) { return db::quote(Debito.textOf(QLatin1String(f))); };
        // A missing date becomes the bare word null; quoted, it would reach the database as text.
        const auto date = [this](const char* f) {
            const db::Field d = Debito.fieldByName(QLatin1String(f));
            return d.isNull() || !d.asDate().isValid() ? QStringLiteral("null") : db::quote(d.asDate().toString(QStringLiteral("yyyy-MM-dd")));
        };
        hub_.sql().ExecTmpSql(QStringLiteral("insert into boleto (DATADOCUMENTO,numerodocumento,DATAVENCIMENTO,nf,VALORPREVISTO,DOCUMENTO,"
                                               "cliente,clienteconta,COMPLEMENTO) values (")
                                + QStringList{date("datadocumento"), text("numerodocumento"), date("datavencimento"), text("nf"),
                                              db::quote(shell::FormatSqlFloat(Debito.numberOf(QStringLiteral("valorprevisto")))),
                                              text("documento"), text("cliente"), text("clienteconta"), db::quote(payer)}
                                      .join(QLatin1Char(','))
                                + QLatin1Char(')'));
    }
    // The loop leaves the query at its end; this puts it back on an entry before the slip screen
    // opens.
    Debito.first();
    shell::Screens::open(hub_, QString(finance::screens::BoletoMostrar), {}, this, QStringLiteral("Boleto"));
    Debitos();
    DbgPagamento->setFocus();
}

void TAtendimento::LancaModulo()
{
    if (!current_.loaded())
        return;
    if (current_.objeto.trimmed().isEmpty())
        refuse(QStringLiteral(" não existem documentos associados a esta atividade !!!"), nullptr, QStringLiteral("OK"));
    // popup() returns at once, so the menu cannot be a local object; it deletes itself when it
    // closes.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuModulo"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const LinkItem& item : work_.linkMenu(current_.objeto)) {
        QAction* a = menu->addAction(item.caption);
        a->setToolTip(item.caption);
        // The entry is captured by value, because the action fires after the loop variable is
        // gone.
        connect(a, &QAction::triggered, this, ui::guarded([this, item] {
                    shell::Screens::open(hub_, QString(shell::screens::EditarEspecial), {item.caption, item.key}, this, item.caption);
                }));
    }
    menu->popup(QCursor::pos());
}

// ------------------------------------------------------------------ printing

void TAtendimento::SigaImprimirClick()
{
    PnImprimir->hide();
    const int choice = ListaImprimir->currentRow();
    // The service note prints the current activity and needs one loaded. The two lists go by the
    // filter and work without any activity chosen.
    if (choice == 2) {
        if (!current_.loaded())
            refuse(QStringLiteral(" você precisa entrar no Atendimento que quer imprimir !!!"), TreeAtividade, QStringLiteral("OK"));
        auto note = std::make_shared<TVxNotaServico>(hub_);
        note->fill(current_);
        printing::PreVisualizaNovo(this, note, QString(), {}, {}, nullptr, &hub_);
        DbgAcompanhamento->setFocus();
        return;
    }
    // The activities the filter admits, with or without their description.
    const QString& A = tables_.activities;
    db::Query rows;
    // The table name is put into the fixed part alone, before the filter is added, so a percent
    // sign in the condition is not taken for a placeholder. The condition has to bring its own
    // joins and its own "where".
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede,
                                      QStringLiteral("select distinct setor,%1.recno,%1.fim,sistema,responsavel,%1.numero,%1.inicio,versao,"
                                                     "prazoconclusao,contato,empresa,cliente,%1.atendente,problema,%1.responsavel,"
                                                     "resumoproblema from %1 ")
                                              .arg(A)
                                          + filter_.condition,
                                      false))
        return;
    printing::TGenerico01 form(hub_);
    form.TituloPrincipal = QStringLiteral("Registro de Atividades Sintético");
    form.TituloSecundario = cfg::text(hub_.settings, cfg::NomeEmpresa);
    form.TituloTerciario = filter_.caption;
    const QString logo = cfg::text(hub_.settings, cfg::LogoEmpresa);
    if (!logo.isEmpty())
        form.Imagem = QImage(logo);
    // The summary uses its own set of widths and adds the description of each activity as a
    // detail.
    const bool summary = choice == 1;
    struct Column {
        const char* caption;
        double width, summaryWidth;
        const char* field;
        bool centred;
    };
    // The second and third columns depend on inHouse_: system and version when it is set,
    // responsible and sector when it is not.
    const Column second = inHouse_ ? Column{"Sistema", 54, 50, "sistema", false} : Column{"Responsável", 64, 60, "responsavel", false};
    const Column third = inHouse_ ? Column{"Versão", 44, 50, "versao", false} : Column{"Setor", 44, 50, "setor", false};
    const Column columns[] = {{"Número", 72, 74, "numero", false}, second, third, {"Ínicio", 76, 64, "inicio", true},
                              {"Criador", 78, 80, "atendente", false}, {"Cliente", 150, 150, "cliente", false},
                              {"Contato", 90, 102, "contato", false}, {"Tipo", 70, 80, "resumoproblema", false},
                              {"Prazo", 62, 60, "prazoconclusao", true}};
    // Widths are given in units of 1/96 inch and converted to millimetres: 72 becomes 19.05.
    constexpr double kListing = 25.4 / 96.0;
    for (size_t i = 0; i < std::size(columns); ++i) {
        const Column& c = columns[i];
        form.Lb[i].caption = QString::fromUtf8(c.caption);
        form.Lb[i].width = (summary ? c.summaryWidth : c.width) * kListing;
        // The column name serves both as the field that is printed and as its hint.
        form.Db[i].field = form.Db[i].hint = QLatin1String(c.field);
        form.Db[i].align = c.centred ? report::Align::Center : report::Align::Left;
        form.Db[i].fontSize = 7;
    }
    if (summary)
        form.MbDetalhada = QStringLiteral("problema");
    printing::PreVisualizaNovo(this, form.PrGenerico(rows), QString(), {}, {}, nullptr, &hub_);
    DbgAcompanhamento->setFocus();
}

} // namespace comms::internal

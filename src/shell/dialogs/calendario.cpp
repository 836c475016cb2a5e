/*
 * Lets the user pick a date in a small modal calendar and opens the editors of the lookup tables.
 * In the calendar, the selected day of the calendar widget is the result; the month panels and the
 * year box change it through moveTo, and BtOkClick writes it to the edit box or, without one, to
 * the database field. ShowCalendarPopup builds, places and runs that dialog. The second half finds
 * a table name in a fixed list, checks the user's right and hands the operation to an opener
 * function, which must have been registered first.
 */
#include "shell/dialogs/calendario.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include "platform/ui/screenfit.h"

namespace shell {

namespace {

QIcon picture(const HubContext& hub, const char* name)
{
    const QString path = hub.inProgramFolder(QStringLiteral("bmp/") + QLatin1String(name));
    // A missing picture gives an empty icon, and the button then shows its caption alone.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

struct MonthPanel {
    const char* name;
    const char* caption;
};
// The order is the calendar's: the constructor takes index + 1 as the month number. The first text
// becomes the panel's object name exactly as spelt, the second is what the user sees.
constexpr MonthPanel kMonths[12] = {
    {"Janeiro", "JAN"}, {"Fevereiro", "FEV"}, {"Marco", "MAR"},    {"abril", "ABR"},
    {"maio", "MAI"},    {"Junho", "JUN"},     {"julho", "JUL"},    {"Agosto", "AGO"},
    {"Setembro", "SET"}, {"Outubro", "OUT"},  {"Novembro", "NOV"}, {"Dezembro", "DEZ"},
};

} // namespace

// ------------------------------------------------------------------ month panels

TMesPainel::TMesPainel(const QString& caption, int month, QWidget* parent) : QLabel(caption, parent), month_(month)
{
    setAlignment(Qt::AlignCenter);
    // Without this a label does not paint its Window colour, and the marking in setMarked would
    // show only in the text and the frame.
    setAutoFillBackground(true);
    setLineWidth(2);
    setMinimumSize(44, 26);
    setToolTip(QStringLiteral("Duplo Click Transfere Data"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // Gives the new panel its first colours and frame style, which are set nowhere else.
    setMarked(false);
}

void TMesPainel::setMarked(bool marked)
{
    marked_ = marked;
    // Starts from the application's palette instead of the panel's own, so that unmarking leaves
    // nothing of the navy and pale yellow behind.
    QPalette p = QApplication::palette();
    if (marked) {
        p.setColor(QPalette::Window, ui::toQColor(ui::clNavy));
        p.setColor(QPalette::WindowText, QColor(255, 255, 192));
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else {
        p.setColor(QPalette::Window, p.color(QPalette::Button));
        p.setColor(QPalette::WindowText, p.color(QPalette::WindowText));
        setFrameStyle(QFrame::Panel | QFrame::Raised);
    }
    setPalette(p);
}

void TMesPainel::mousePressEvent(QMouseEvent* event)
{
    // Sent on the press, not on the release. Qt delivers a press before a double click, so the
    // calendar has already moved to this month when doubleClicked confirms the date.
    if (event->button() == Qt::LeftButton)
        emit clicked(month_);
    QLabel::mousePressEvent(event);
}

void TMesPainel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(month_);
    QLabel::mouseDoubleClickEvent(event);
}

// ------------------------------------------------------------------ the calendar

TCalendario::TCalendario(HubContext& hub, QLineEdit* box, const FieldTarget& field, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hub_(hub), box_(box), field_(field)
{
    setObjectName(QStringLiteral("Calendario"));
    setWindowTitle(QStringLiteral("Calendário"));
    setEnterAsTab(false);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("PnCalendario"));
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);

    CalendarioData = new QCalendarWidget(frame);
    CalendarioData->setObjectName(QStringLiteral("CalendarioData"));
    CalendarioData->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CalendarioData->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The month panels and the year box take the place of Qt's own navigation bar.
    CalendarioData->setNavigationBarVisible(false);
    CalendarioData->setMinimumDate(QDate(1, 1, 1));
    // The last year matches the upper end of the year box below.
    CalendarioData->setMaximumDate(QDate(3000, 12, 31));
    CalendarioData->setMinimumSize(280, 190);
    CalendarioData->installEventFilter(this);
    row->addWidget(CalendarioData);

    auto* side = new QVBoxLayout;
    AnoCalendario = new QSpinBox(frame);
    AnoCalendario->setObjectName(QStringLiteral("AnoCalendario"));
    AnoCalendario->setRange(0, 3000);
    // Changed only by its arrows.
    AnoCalendario->findChild<QLineEdit*>()->setReadOnly(true);
    AnoCalendario->setAlignment(Qt::AlignCenter);
    side->addWidget(AnoCalendario);
    auto* months = new QGridLayout;
    months->setSpacing(3);
    for (int m = 0; m < 12; ++m) {
        Meses[m] = new TMesPainel(QLatin1String(kMonths[m].caption), m + 1, frame);
        Meses[m]->setObjectName(QLatin1String(kMonths[m].name));
        // Four rows of three: May has index 4 and lands in row 1, column 1.
        months->addWidget(Meses[m], m / 3, m % 3);
        connect(Meses[m], &TMesPainel::clicked, this, ui::guarded([this](int month) { MudaMes(month); }));
        // The month sent with the signal is not needed, since the first press of the double click
        // has already selected it.
        connect(Meses[m], &TMesPainel::doubleClicked, this, ui::guarded([this] { BtOkClick(); }));
    }
    side->addLayout(months);
    auto* buttons = new QHBoxLayout;
    BtOk = new QPushButton(QStringLiteral("Siga"), frame);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setIcon(picture(hub_, "siga.bmp"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of them instead of reaching the calendar.
    BtOk->setAutoDefault(false);
    BtEsc = new QPushButton(QStringLiteral("Esc"), frame);
    BtEsc->setObjectName(QStringLiteral("BtEsc"));
    BtEsc->setIcon(picture(hub_, "saida.bmp"));
    BtEsc->setAutoDefault(false);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtEsc);
    side->addStretch();
    side->addLayout(buttons);
    row->addLayout(side);
    setEscapeButton(BtEsc);

    connect(BtOk, &QPushButton::clicked, this, ui::guarded([this] { BtOkClick(); }));
    connect(BtEsc, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    // Qt sends activated for Enter or a double click on a day, so both confirm like the "Siga"
    // button.
    connect(CalendarioData, &QCalendarWidget::activated, this, ui::guarded([this] { BtOkClick(); }));
    connect(AnoCalendario, &QSpinBox::valueChanged, this, ui::guarded([this](int year) { AnoCalendarioChange(year); }));

    hub_.panels().TipoVideo(this);
    // Comes after the scaling, so that the size hint is that of the scaled controls.
    // ShowCalendarPopup reads this size to place the dialog before it is shown.
    setFixedSize(sizeHint());

    // The hub's working date, its year and its month marked.
    QDate working = ParseDateText(cfg::get(hub_.settings, cfg::DataDisplay));
    // A working date that cannot be read, or that is the zero date, gives way to today.
    if (!working.isValid() || working == ZeroDate())
        working = QDate::currentDate();
    CalendarioData->setSelectedDate(working);
    {
        // Blocked because valueChanged would run AnoCalendarioChange and move the selection while
        // the dialog is still being set up.
        const QSignalBlocker block(AnoCalendario);
        AnoCalendario->setValue(working.year());
    }
    // Must come last: it takes the day from the selected date and the year from the year box. For
    // 15/03/2024 it selects that same day again and marks "MAR".
    MudaMes(working.month());
}

QDate TCalendario::date() const { return CalendarioData->selectedDate(); }

void TCalendario::moveTo(int day, int month, int year)
{
    // Built as day/month/year with leading zeros, for example 05/03/2024, the form handed to
    // ParseDateText.
    const QString text = FormatZeroPadded(day, 2) + QLatin1Char('/') + FormatZeroPadded(month, 2) + QLatin1Char('/')
        + FormatZeroPadded(year, 4);
    QDate d = ParseDateText(text);
    // A day the target month lacks must not carry the selection into another month. Going from day
    // 31 to month 2 of 2024, a result that is invalid or outside February 2024 is replaced by
    // 01/02/2024.
    if (!d.isValid() || d.month() != month || d.year() != year)
        d = QDate(year, month, 1);
    // The year box goes down to 0, a year QDate does not have; the date is then invalid and the
    // selection stays where it was.
    if (d.isValid())
        CalendarioData->setSelectedDate(d);
}

void TCalendario::MudaMes(int month)
{
    // Checked before anything changes, so a month outside 1 to 12 leaves both the marks and the
    // date alone.
    if (month < 1 || month > 12)
        return;
    // Going through all twelve panels unmarks the previous month in the same pass, so one panel
    // stays marked.
    for (TMesPainel* p : Meses)
        p->setMarked(p->month() == month);
    // The year comes from the year box and only the day from the calendar's present selection.
    moveTo(date().day(), month, AnoCalendario->value());
}

void TCalendario::AnoCalendarioChange(int year)
{
    moveTo(date().day(), QDate::currentDate().month(), year);
}

void TCalendario::BtOkClick()
{
    const QString day = FormatDateText(date());
    // The box goes before the field: when both are given, only the box is written. With neither,
    // the dialog still ends as accepted.
    if (box_) {
        // A colon in the present text tells that the box holds a time as well. "01/02/2024 08:30"
        // gets the new day and the first five characters of the current time; an empty box gets
        // the day alone.
        if (!box_->text().contains(QLatin1Char(':')))
            box_->setText(day);
        else
            box_->setText(day + QLatin1Char(' ') + TimeToHHMMSS(QTime::currentTime()).left(5));
    } else if (field_) {
        // The field is first offered the day with the time part of the hub's date and time. If it
        // refuses that with a db::Error, it gets the day alone; an error from this second try
        // leaves before accept.
        try {
            field_.field().setAsString(day + QLatin1Char(' ') + TextAfterFirstBlank(cfg::get(hub_.settings, cfg::DataHoraDisplay)));
        } catch (const db::Error&) {
            field_.field().setAsString(day);
        }
    }
    accept();
}

void TCalendario::keyPressEvent(QKeyEvent* event)
{
    // Choosing a date counts as activity for the idle timer. Keys that a focused child accepts do
    // not arrive here.
    hub_.clock().restartIdleTimer();
    ui::Screen::keyPressEvent(event);
}

void TCalendario::closeEvent(QCloseEvent* event)
{
    ui::Screen::closeEvent(event);
}

int ShowCalendarPopup(HubContext& hub, QLineEdit* box, const FieldTarget& field, int top, int left)
{
    TCalendario form(hub, box, field);
    const QSize panel = form.size();
    const QRect screen = ui::screenRect();
    // A top of 0 stands for "no place given": the dialog is centred and left is ignored.
    if (top == 0) {
        form.move(screen.x() + (screen.width() - panel.width()) / 2,
                  screen.y() + (screen.height() - panel.height()) / 2);
    } else {
        // Keeps the dialog above the lower edge. On a screen 1080 high, a panel of 300 asked at
        // 800 would need 1120, so it goes to 1080 - 300 - 25 = 755.
        const int y = top + panel.height() + 20 > screen.height() ? screen.height() - panel.height() - 25 : top;
        // The same for the right edge: on a width of 1920, a panel of 500 asked at 1500 goes to
        // 1415, while one asked at 100 goes to 105.
        const int x = left + panel.width() > screen.width() ? screen.width() - panel.width() - 5 : left + 5;
        form.move(x, y);
    }
    const int result = form.exec();
    // The focus goes back to the box after a choice and after a cancel alike, provided the box is
    // still on display.
    if (box && box->isVisible())
        box->setFocus();
    return result;
}

// ------------------------------------------------------------------ lookup tables

namespace {

LookupTableScreenOpener& lookupOpener()
{
    // A static inside the function exists from its first use, so registering the opener does not
    // depend on the order in which globals are initialised.
    static LookupTableScreenOpener opener;
    return opener;
}

// One row per table that can be opened. The name must be in lower case, because the name asked for
// is lowered before it is compared.
struct LookupTable {
    const char* name;
    const char* right;       // empty: no right needed
    const char* refusal;     // after the nickname
    const char* kind;
    ui::TColor colour;
    const char* operation;
};

// Rows with an empty right, such as "civil", skip the check, so their refusal text, kind and
// colour go unused. Two tables may share one right, as "categoria" and "grupo" do.
const LookupTable kLookupTables[] = {
    {"cidade", "cidadever", ", Você não tem Direito a ver a tabela de Cidade !!!", "Erro", ui::clRed, "EditarCidade"},
    {"funcao", "secundariaprofissaover", ", Você não tem Direito a Ver a Tabela de Profissão !!!", "Erro", ui::clRed,
     "EditarFuncao"},
    {"planosaude", "conveniover", ", Você não tem Direito a Ver a Tabela de Plano de Saúde !!!", "Erro", ui::clRed,
     "EditarDentalConvenio"},
    {"estado", "estadover", ", Você não tem Direito a Ver a Tabela de Estado !!!", "Erro", ui::clRed, "EditarEstado"},
    {"bairro", "bairrover", ", Você não tem Direito a ver a Tabela de Bairro !!!", "Erro", ui::clRed, "EditarBairro"},
    {"cep", "cepver", ", Você não tem Direito a Ver a Tabela de CEP !!!", "Erro", ui::clRed, "EditarCep"},
    {"indicacao", "indicacaover", ", Você não tem Direito a Ver a Tabela de Indicação !!!", "Erro", ui::clRed,
     "EditarIndica"},
    {"logradouro", "logradourover", ", Você não tem Direito a Ver a Tabela de Logradouro !!!", "Erro", ui::clRed,
     "EditarLogradouro"},
    {"origemindicacao", "origemindicacaover", ", Você não tem Direito a Ver a Tabela de Origem de Indicação !!!",
     "Erro", ui::clRed, "EditarOrigemIndicacao"},
    {"atividad", "", "", "", ui::clBlack, "EditarAtividad"},
    {"civil", "", "", "", ui::clBlack, "EditarCivil"},
    {"tiposer", "tiposervicover", ", Você não tem direito a ver a esta Tabela !!!", "Erro", ui::clRed,
     "EditarTipoSer"},
    {"tipocli", "tipocliver", ", Você não tem direito a Acessar a Tabela de Tipo de Cliente !!!", "OK", ui::clRed,
     "EditarTipoCli"},
    {"formapagamento", "FormaPagamentoVer", ", Você não tem direito a ver a Tabela de Forma de Pagamento !!!", "Erro",
     ui::clBlack, "EditarFormaPag"},
    {"naturezaoperacao", "VerNatureza", ", Você não tem direito a ver a Tabela de Natureza da Operação !!!", "Erro",
     ui::clBlack, "EditarNatureza"},
    {"contacorrente", "CprVerConta", ", Você não tem direito a ver a Tabela de Conta Corrente !!!", "Erro",
     ui::clBlack, "EditarContaCorrente"},
    {"planocontas", "CprVerCSecundario", ", Você não tem direito a ver a Tabela de Plano de Contas !!!", "Erro",
     ui::clBlack, "EditarCustoSecundario"},
    {"categoria", "vergrupo", ", Você não tem direito a ver a Tabela de Categoria !!!", "Erro", ui::clBlack,
     "EditarCategoria"},
    {"centroresultados", "CprVerCPrincipal", ", Você não tem direito a ver a Tabela de Centro de Resultado !!!",
     "Erro", ui::clBlack, "EditarCustoPrincipal"},
    {"extra1", "Verextra1", ", Você não tem direito a ver a Tabela de Extra 1 !!!", "Erro", ui::clBlack,
     "EditarExtra1"},
    {"extra2", "Verextra2", ", Você não tem direito a ver a Tabela de Extra 2 !!!", "Erro", ui::clBlack,
     "EditarExtra2"},
    {"extra3", "Verextra3", ", Você não tem direito a ver a Tabela de Extra 3 !!!", "Erro", ui::clBlack,
     "EditarExtra3"},
    {"grupo", "vergrupo", ", Você não tem direito a ver a Tabela de Grupo !!!", "Erro", ui::clBlack, "EditarGrupo"},
    {"subgrupo", "versubgrupo", ", Você não tem direito a ver a Tabela de Sub Grupo !!!", "Erro", ui::clBlack,
     "EditarSubGrupo"},
    {"situacaotributaria", "vertributo", ", Você não tem direito a ver a Tabela de Situação Tributária !!!", "Erro",
     ui::clBlack, "EditarTributo"},
    {"unidade", "verunidade", ", Você não tem direito a ver a Tabela de Unidade !!!", "Erro", ui::clBlack,
     "EditarUnidade"},
};

// The busy cursor while the screen opens; the normal one afterwards, also
// after a refusal.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Takes off one cursor. If a screen has emptied the stack meanwhile, as ShowCenteredPanel
    // does, the call has no effect.
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// A later call replaces the earlier opener, and an empty function switches the opening off.
void setLookupTableScreenOpener(LookupTableScreenOpener opener) { lookupOpener() = std::move(opener); }

void OpenLookupTableEditor(HubContext& hub, const QString& table, const QString& title, QWidget* control)
{
    // Callers may write the name with blanks around it or in capitals: " Cidade " finds "cidade".
    const QString name = table.trimmed().toLower();
    const LookupTable* entry = nullptr;
    // Whole names are compared and the loop runs to the end, so if a name were listed twice the
    // later row would win.
    for (const LookupTable& t : kLookupTables)
        if (name == QLatin1String(t.name))
            entry = &t;
    // Lives until the function is left, so it spans the refusal message as well as the opener's
    // call.
    BusyCursor busy;
    // An unknown table name ends quietly, with no message and no call to the opener.
    if (!entry)
        return;
    // The first character tests for an empty text, so UserHasRight is asked only when the row
    // names a right.
    if (*entry->right && !(hub.rights().UserHasRight(QLatin1String(entry->right)))) {
        // The refusal begins with a comma and follows the nickname directly: "Ana, Você não tem
        // ...". It is read as UTF-8 because of its accents; the plain words of the table go
        // through QLatin1String.
        ui::ShowMessageBox(cfg::get(hub.settings, cfg::ApelidoUsuario) + QString::fromUtf8(entry->refusal), QStringLiteral("Atenção"),
                           QLatin1String(entry->kind), 0, entry->colour);
        // Done before the abort, so the user is back in the control the request came from.
        if (control && control->isEnabled() && control->isVisible())
            control->setFocus();
        // Must not return: the opener call further down has no check of the right of its own.
        ui::quietAbort();
    }
    // The state table opens without waiting. The account table is opened
    // for viewing and adding: its one text is also the name of a new
    // account row, so no mode word is passed to it.
    QString mode = QStringLiteral("M");
    if (name == QLatin1String("estado") || name == QLatin1String("contacorrente"))
        mode.clear();
    // The caller's title is passed on only for "extra1" to "extra3"; for "grupo" the opener gets
    // an empty title whatever the caller gave.
    const bool free = name.startsWith(QLatin1String("extra"));
    // Tested first because no opener may have been registered; the request then ends without a
    // screen.
    if (lookupOpener())
        lookupOpener()(QLatin1String(entry->operation), mode, free ? title : QString());
}

} // namespace shell

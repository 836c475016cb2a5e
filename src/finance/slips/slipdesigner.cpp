// The pre-printed slip's designer and report.
#include "finance/slips/slipdesigner.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/single.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// The seven fields: the designer label, its sample, its hint, the bank's
// columns and the default place.
struct SlipFieldDef {
    const char* label;
    const char* column;
    const char* sample;
    const char* hint;
    int top, left;
};
const std::array<SlipFieldDef, 7>& slipFieldDefs()
{
    static const std::array<SlipFieldDef, 7> defs{{
        {"LocalPagamento", "LocalPagamento", "PAGAVEL NA REDE INTEGRADA DE COMPENSACAO", "Local do Pagamento", 23, 16},
        {"Vencimento", "Vencimento", "01/01/98", "Vencimento", 23, 608},
        {"Emissao", "DataEmissao", "01/01/98", "Data da Emissão do Documento", 78, 16},
        {"Documento", "Documento", "VN-24049/99-F1", "Número do Documento", 78, 96},
        {"Valor", "Valor", "1.548,52", "Valor Documento", 102, 569},
        {"Instrucao", "Instrucao", "INSTRUÇÕES PARA PAGAMENTO, JUROS ETC...", "Instruções", 130, 16},
        {"Complemento", "Complemento", "NOME  DOCLIENTE / ENDEREÇO / CGC / CIDADE ETC...", "Complemento", 253, 16},
    }};
    return defs;
}

// Report pixels (96 to the inch) in millimetres.
constexpr double kPixelMm = 25.4 / 96.0;

} // namespace

TBoletoImpressao::TBoletoImpressao(shell::HubContext& hub, const MatrixLayout& layout) : layout_(layout)
{
    pageSize = QPageSize(QSizeF(250, 101.5), QPageSize::Millimeter, u"Boleto"_s, QPageSize::ExactMatch);
    margins = QMarginsF(0, 0, 0, 0);
    db::Query q;
    if (hub.sql().OpenQueryRetrying(q, hub.Tmp, u"select * from boleto order by Recno"_s, false))
        for (q.first(); !q.eof(); q.next())
            rows_.push_back({q.fieldByName(u"DataVencimento"_s).asDate(), q.fieldByName(u"DataDocumento"_s).asDate(),
                             q.textOf(u"Documento"_s), q.textOf(u"Instrucao"_s), q.textOf(u"Complemento"_s),
                             q.numberOf(u"ValorPrevisto"_s)});
}

void TBoletoImpressao::paintPage(int page, QPainter& painter, const QRectF&)
{
    if (page < 0 || page >= pageCount())
        return;
    const Row& r = rows_.at(size_t(page));
    painter.save();
    painter.scale(kPixelMm, kPixelMm);
    QFont single(u"Serif"_s);
    single.setPixelSize(13);
    QFont memo(u"Sans Serif"_s);
    memo.setPixelSize(11);
    painter.setPen(Qt::black);
    const auto line = [&](const MatrixLayout::Pos& p, const QString& text) {
        painter.setFont(single);
        painter.drawText(QRectF(p.left, p.top, 941 - p.left, 18), Qt::AlignLeft | Qt::AlignTop, text);
    };
    const auto box = [&](const MatrixLayout::Pos& p, const QString& text) {
        painter.setFont(memo);
        QString shown = text;
        shown.replace(u"\r\n"_s, u"\n"_s);
        painter.drawText(QRectF(p.left, p.top, 521, 79), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    };
    if (layout_.emitirLocal)
        line(layout_.localPagamento, u"Pagar em Qualquer Banco até o Vencimento"_s);
    line(layout_.vencimento, r.vencimento.toString(u"dd/MM/yy"_s));
    line(layout_.dataEmissao, r.emissao.toString(u"dd/MM/yy"_s));
    line(layout_.documento, r.documento);
    line(layout_.valor, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.valor, 'f', 2));
    box(layout_.instrucaoPos, r.instrucao);
    box(layout_.complemento, r.complemento);
    painter.restore();
}

TDefineBoleto::TDefineBoleto(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"TDefineBoleto"_s);
    setWindowTitle(u"Definição do Formato de Boleto Bancário"_s);
    buildScreen();
    // One sample row to print in the test.
    hub_.sql().ClearWorkTable(u"boleto"_s, u"Tmp"_s);
    const QString today = db::sqlDate(SlipIssuer(hub_).workingDate());
    hub_.sql().ExecTmpSql(u"insert into boleto (DataDocumento,DataVencimento,Documento,nf,Complemento,ValorPrevisto) values ("_s
                          + today + u',' + today
                          + u",'DC-01234-F1','1234','Aqui vai o nome do cliente CPF/CNPJ Endereço CEP etc',123.45)"_s);
    db::Query b;
    if (hub_.sql().OpenQueryRetrying(b, hub_.ZivaraRede, u"select descricao from banco order by Descricao"_s, false))
        for (b.first(); !b.eof(); b.next())
            NomeBanco->addItem(b.textOf(u"descricao"_s).trimmed());
    connect(NomeBanco, &QComboBox::currentIndexChanged, this, ui::guarded([this] {
        if (!loading_)
            AssimilaBanco();
    }));
    changed_ = false;
}

void TDefineBoleto::buildScreen()
{
    NomeBanco = ui::combo(this, u"NomeBanco"_s);
    Modelo = ui::panel(this, u"Modelo"_s);
    Modelo->setFixedSize(779, 332);
    Modelo->setAutoFillBackground(true);
    Modelo->setStyleSheet(u"#Modelo { background: #FFFFE0; border: 1px solid gray; }"_s);
    for (size_t i = 0; i < campos.size(); ++i) {
        const SlipFieldDef& d = slipFieldDefs()[i];
        QLabel* l = ui::label(Modelo, QString::fromLatin1(d.label), QString::fromUtf8(d.sample));
        l->setToolTip(QString::fromUtf8(d.hint));
        l->setStyleSheet(u"background: silver;"_s);
        l->setMouseTracking(true);
        l->adjustSize();
        if (i >= 5)
            l->resize(521, 79), l->setAlignment(Qt::AlignLeft | Qt::AlignTop), l->setWordWrap(true);
        l->installEventFilter(this);
        campos[i] = l;
    }
    StatusFoco = ui::label(this, u"StatusFoco"_s);
    PosicaoObjeto = ui::label(this, u"PosicaoObjeto"_s);
    Tamanho = ui::label(this, u"Tamanho"_s);
    Gravar = ui::button(this, u"Gravar"_s, u"&Salvar"_s);
    Imprimir = ui::button(this, u"Imprimir"_s, u"&Preview"_s);
    Sair = ui::button(this, u"Sair"_s, u"Esc"_s);
    using namespace ui::layout;
    Column{Margins{8, 8, 8, 8},
           Row{ui::label(this, u"LbNomeBanco"_s, u"Banco"_s), with(NomeBanco).stretch(1), Stretch{}, Gravar, Imprimir, Sair},
           with(Modelo).align(Qt::AlignHCenter),
           Row{StatusFoco, Stretch{}, PosicaoObjeto, Space{20}, Tamanho}}
        .attachTo(this);
    setEscapeButton(Sair);
    connect(Gravar, &QPushButton::clicked, this, ui::guarded([this] { GravaBanco(); }));
    connect(Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
    connect(Sair, &QPushButton::clicked, this, [this] { close(); });
}

QLabel* TDefineBoleto::campo(const QString& name) const
{
    for (QLabel* l : campos)
        if (l->objectName() == name)
            return l;
    return nullptr;
}

QString TDefineBoleto::banco() const { return NomeBanco->currentText(); }

void TDefineBoleto::AssimilaBanco()
{
    const QString bank = banco();
    db::Query b;
    if (bank.isEmpty()
        || !hub_.sql().OpenQueryRetrying(b, hub_.ZivaraRede, u"select * from banco where descricao="_s + db::quote(bank), false)
        || b.isEmpty())
        return;
    if (b.numberOf(u"LocalPagamentotop"_s) == 0) {
        // A bank without layout takes the default places at once.
        QStringList sets;
        for (const SlipFieldDef& d : slipFieldDefs())
            sets << u"%1top=%2, %1left=%3"_s.arg(QString::fromLatin1(d.column)).arg(d.top).arg(d.left);
        hub_.sql().ExecNetworkSql(u"update banco set "_s + sets.join(u", "_s) + u", EmitirLocal='F', Atualizado="_s
                                  + db::sqlDateTime(QDateTime::currentDateTime()) + u" where descricao="_s + db::quote(bank));
        hub_.sql().OpenQueryRetrying(b, hub_.ZivaraRede, u"select * from banco where descricao="_s + db::quote(bank), false);
    }
    for (size_t i = 0; i < campos.size(); ++i) {
        const QString column = QString::fromLatin1(slipFieldDefs()[i].column);
        campos[i]->move(int(b.numberOf(column + u"left"_s)), int(b.numberOf(column + u"top"_s)));
    }
}

void TDefineBoleto::GravaBanco()
{
    QStringList sets;
    for (size_t i = 0; i < campos.size(); ++i)
        sets << u"%1top=%2, %1left=%3"_s.arg(QString::fromLatin1(slipFieldDefs()[i].column))
                    .arg(campos[i]->y())
                    .arg(campos[i]->x());
    hub_.sql().ExecNetworkSql(u"update banco set "_s + sets.join(u", "_s) + u", Atualizado="_s
                              + db::sqlDateTime(QDateTime::currentDateTime()) + u" where descricao="_s + db::quote(banco()));
    changed_ = false;
}

void TDefineBoleto::ImprimirClick()
{
    GravaBanco();
    const std::optional<MatrixLayout> layout = readMatrixLayout(hub_, banco());
    if (!layout)
        return;
    // The bank's text goes in as a value: an apostrophe in it is text.
    hub_.sql().ExecTmpSql(u"update boleto set Instrucao="_s + db::quote(layout->instrucao));
    TBoletoImpressao report(hub_, *layout);
    print::PrintOrPreviewReport(this, report, u"V"_s);
    activateWindow();
}

void TDefineBoleto::showPlace(QLabel* l)
{
    StatusFoco->setText(u"Em Foco -> "_s + l->toolTip());
    PosicaoObjeto->setText(u"( %1 , %2 )"_s.arg(l->x()).arg(l->y()));
    Tamanho->setText(u"( %1 )"_s.arg(l->width()));
}

bool TDefineBoleto::eventFilter(QObject* watched, QEvent* event)
{
    auto* l = qobject_cast<QLabel*>(watched);
    if (!l || l->parentWidget() != Modelo)
        return ui::Screen::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton)
            break;
        changed_ = true;
        dragging_ = true;
        resizing_ = m->position().x() >= l->width() - 3;
        anchor_ = m->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint at = m->position().toPoint();
        if (!dragging_)
            l->setCursor(at.x() >= l->width() - 3 ? Qt::SizeHorCursor : Qt::ArrowCursor);
        else if (resizing_)
            l->resize(std::max(8, at.x()), l->height());
        else
            l->move(l->pos() + at - anchor_);
        showPlace(l);
        return dragging_;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = resizing_ = false;
        showPlace(l);
        return true;
    default:
        break;
    }
    return ui::Screen::eventFilter(watched, event);
}

void TDefineBoleto::closeEvent(QCloseEvent* event)
{
    if (changed_
        && ui::ShowMessageBox(shell::withNickname(u"O Lay-Out foi Alterado deseja grava-lo ?"_s), u"Responda-me"_s, u"?"_s)
               == u"SIM"_s)
        GravaBanco();
    changed_ = false;
    ui::Screen::closeEvent(event);
}

void TDefineBoleto::TestaBoleto(shell::HubContext& hub, QWidget* parent, const QString& bank)
{
    if (TDefineBoleto* open = ui::openOne<TDefineBoleto>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    TDefineBoleto designer(hub, parent);
    ui::setOpenOne<TDefineBoleto>(&designer);
    designer.loading_ = true;
    int index = designer.NomeBanco->findText(bank.trimmed(), Qt::MatchFixedString);
    designer.NomeBanco->setCurrentIndex(index >= 0 ? index : 0);
    designer.loading_ = false;
    designer.AssimilaBanco();
    designer.changed_ = false;
    designer.exec();
    ui::setOpenOne<TDefineBoleto>(nullptr);
}

} // namespace finance::internal

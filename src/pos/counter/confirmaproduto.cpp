#include "pos/counter/confirmaproduto.h"
#include "platform/ui/form.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/menu/screens.h"
#include "shell/menu/screenkeys.h"
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace pos::internal {

namespace {
QLabel* valueLabel(QWidget* parent, const QString& name, int pointSize)
{
    QLabel* l = ui::label(parent, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setStyleSheet(QStringLiteral("QLabel { background: #101010; color: #ffff80; padding: 2px; }"));
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text, const QString& name = {})
{
    QLabel* l = ui::label(parent, name, text);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

TConfirmaProduto::TConfirmaProduto(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , hub_(hub)
{
    setObjectName(QStringLiteral("ConfirmaProduto"));
    setWindowTitle(QStringLiteral("Confirmação de Produto"));
    setEnterAsTab(false);

    PnEscolha = new QFrame(this);
    PnEscolha->setObjectName(QStringLiteral("PnEscolha"));
    PnEscolha->setAutoFillBackground(true);
    PnEscolha->setStyleSheet(QStringLiteral("QFrame#PnEscolha { background: black; }"));

    PnEscolhaProduto = valueLabel(PnEscolha, QStringLiteral("PnEscolhaProduto"), 14);
    PnEscolhaProduto->setMinimumWidth(460);
    LbEmpresa = caption(PnEscolha, QStringLiteral("  Empresa"), QStringLiteral("LbEmpresa"));
    EdEmpresa = caption(PnEscolha, QString(), QStringLiteral("EdEmpresa"));
    PnEscolhaCodigo = valueLabel(PnEscolha, QStringLiteral("PnEscolhaCodigo"), 11);
    LbCodigoFabrica = caption(PnEscolha, QStringLiteral("Código Fábrica  :  "), QStringLiteral("LbCodigoFabrica"));
    PnEscolhaCodigoFornecedor = valueLabel(PnEscolha, QStringLiteral("PnEscolhaCodigoFornecedor"), 11);
    PnEscolhaPreco = valueLabel(PnEscolha, QStringLiteral("PnEscolhaPreco"), 14);

    PnEscolhaTranfere = new QPushButton(QStringLiteral("&Aceito"), PnEscolha);
    PnEscolhaTranfere->setObjectName(QStringLiteral("PnEscolhaTranfere"));
    PnEscolhaTranfere->setDefault(true);
    PnEscolhaTranfere->setAutoDefault(true);
    PnEscolhaOk = new QPushButton(QStringLiteral("&Rejeitado"), PnEscolha);
    PnEscolhaOk->setObjectName(QStringLiteral("PnEscolhaOk"));
    PnEscolhaOk->setAutoDefault(false);
    setEscapeButton(PnEscolhaOk);

    auto* grid = new QGridLayout(PnEscolha);
    grid->setContentsMargins(10, 8, 10, 10);
    grid->addWidget(caption(PnEscolha, QStringLiteral("   Descrição do Produto")), 0, 0, 1, 2);
    grid->addWidget(LbEmpresa, 0, 2, Qt::AlignRight);
    grid->addWidget(EdEmpresa, 0, 3);
    grid->addWidget(PnEscolhaProduto, 1, 0, 1, 4);
    grid->addWidget(caption(PnEscolha, QStringLiteral("Código Interno :  ")), 2, 0);
    grid->addWidget(PnEscolhaCodigo, 2, 1, 1, 3);
    grid->addWidget(LbCodigoFabrica, 3, 0);
    grid->addWidget(PnEscolhaCodigoFornecedor, 3, 1, 1, 3);
    grid->addWidget(caption(PnEscolha, QStringLiteral("Preço de Venda  :  ")), 4, 0);
    grid->addWidget(PnEscolhaPreco, 4, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PnEscolhaTranfere);
    buttons->addWidget(PnEscolhaOk);
    grid->addLayout(buttons, 5, 0, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PnEscolha);

    connect(PnEscolhaTranfere, &QPushButton::clicked, this, [this] { PnEscolhaTranfereClick(); });
    connect(PnEscolhaOk, &QPushButton::clicked, this, [this] { PnEscolhaOkClick(); });

    // Any mouse move over the dialog keeps the inactivity film away.
    setMouseTracking(true);
    installEventFilter(this);
    for (QWidget* w : PnEscolha->findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    PnEscolha->setMouseTracking(true);
    PnEscolha->installEventFilter(this);
}

void TConfirmaProduto::FormCreate()
{
    hub_.panels().TipoVideo(this);
    // The panel fills the window; the window's frame adds its title bar.
    resize(PnEscolha->sizeHint());
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.left() + int(std::floor((r.width() - width()) / 2.0)),
             r.top() + int(std::floor((r.height() - height()) / 2.0)));
    }
}

void TConfirmaProduto::mostrar(const QString& company, const QString& description, const QString& code,
                               const QString& supplierCode, const QString& price)
{
    EdEmpresa->setText(company);
    PnEscolhaProduto->setText(description);
    PnEscolhaCodigo->setText(code);
    const bool hasMakerCode = !supplierCode.trimmed().isEmpty();
    PnEscolhaCodigoFornecedor->setText(supplierCode);
    PnEscolhaCodigoFornecedor->setVisible(hasMakerCode);
    LbCodigoFabrica->setVisible(hasMakerCode);
    PnEscolhaPreco->setText(price);
    aceito_ = false;
    FormCreate();
    PnEscolhaTranfere->setFocus();
}

void TConfirmaProduto::PnEscolhaTranfereClick()
{
    aceito_ = true;
    accept();
}

void TConfirmaProduto::PnEscolhaOkClick()
{
    aceito_ = false;
    reject();
}

bool TConfirmaProduto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    return ui::Screen::eventFilter(watched, event);
}

void registerConfirmaProduto()
{
    shell::Screens::registerOpener(pos::screens::TConfirmaProduto, [](const shell::ScreenRequest& r) {
        TConfirmaProduto dialog(r.hub, r.parent);
        dialog.mostrar(r.args.value(0), r.args.value(1), r.args.value(2), r.args.value(3), r.args.value(4));
        dialog.exec();
        if (r.answer)
            *r.answer = dialog.aceito() ? QStringLiteral("1") : QStringLiteral("0");
    });
}

} // namespace pos::internal

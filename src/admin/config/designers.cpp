#include "admin/config/designers.h"
#include "platform/ui/cursor.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

QHash<QString, QPointer<QDialog>>& designers()
{
    static QHash<QString, QPointer<QDialog>> open;
    return open;
}

QDialog* makeDesigner(QWidget* owner, const QString& className, const QString& title, const QString& detail)
{
    auto* d = new QDialog(owner);
    d->setObjectName(className);
    d->setWindowTitle(title);
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(d);
    auto* text = new QLabel(title + u"\n\n"_s + detail, d);
    text->setWordWrap(true);
    layout->addWidget(text);
    d->resize(420, 160);
    return d;
}

void showDesigner(QWidget* owner, const QString& className, const QString& title, const QString& detail)
{
    const ui::WaitCursor wait;
    QPointer<QDialog>& d = designers()[className];
    if (!d)
        d = makeDesigner(owner, className, title, detail);
    d->show();
    d->raise();
    d->activateWindow();
}

const QString kLater = u"O editor deste formulário é aberto pelo módulo de impressão de documentos."_s;

} // namespace

QDialog* OpenDesigner(const QString& className) { return designers().value(className); }

void TDefineFiscal(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineFiscal, {}, owner, u"Configurar Nota Fiscal Venda e Serviço"_s);
}

void TDefineServico(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineServico, {}, owner, u"Configurar Nota Fiscal de Serviço"_s);
}

void TDefineServicoFatura(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineServicoFatura, {}, owner,
                         u"Configurar Nota Fiscal de Serviço e Fatura"_s);
}

void TDefineFatura(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineFatura, {}, owner, u"Configurar Fatura / Duplicata"_s);
}

void TDefineCarne(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineCarne, {}, owner, u"Configurar Carnê"_s);
}

void TDefineChequeMostraConfiguracaoCheque(QWidget* owner, const QString& account)
{
    showDesigner(owner, u"TDefineCheque"_s, u"Configuração da Impressão de Cheque"_s,
                 account.isEmpty() ? kLater : kLater + u" Conta: "_s + account);
}

void TDefineBoletoTestaBoleto(shell::HubContext& hub, QWidget* owner, const QString& bank)
{
    shell::Screens::open(hub, finance::screens::TestaBoleto, {bank}, owner, u"Configurar Boleto Bancário"_s);
}

} // namespace admin::internal

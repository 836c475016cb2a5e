#include "printing/api/forminternet.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/programfolder.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace printing {

namespace {

// The addresses the rows of a query give in their first column, each once.
void addAddresses(QStringList& into, shell::HubContext& hub, const QString& sql)
{
    db::Query q(&hub.ZivaraRede);
    if (!q.open(sql))
        return;
    for (q.first(); !q.eof(); q.next()) {
        const QString address = q.fieldByName(q.fieldNames().value(0)).asString().trimmed();
        if (address.contains(u'@') && !into.contains(address, Qt::CaseInsensitive))
            into << address;
    }
}

} // namespace

TFormInternet::TFormInternet(shell::HubContext& hub, const QString& customerName, const QString& sellerName, QWidget* parent)
    : QDialog(parent), hub_(hub)
{
    setObjectName(QStringLiteral("FormInternet"));
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Para:"), this));
    Para = new QComboBox(this);
    Para->setObjectName(QStringLiteral("Para"));
    Para->setEditable(true);
    row->addWidget(Para, 1);
    v->addLayout(row);
    Corpo = new QTextBrowser(this);
    Corpo->setObjectName(QStringLiteral("Corpo"));
    v->addWidget(Corpo, 1);
    v->addWidget(new QLabel(QStringLiteral("Anexos:"), this));
    Anexos = new QListWidget(this);
    Anexos->setObjectName(QStringLiteral("Anexos"));
    Anexos->setMaximumHeight(80);
    v->addWidget(Anexos);
    BtFechar = new QPushButton(QStringLiteral("Fechar ( Esc )"), this);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    v->addWidget(BtFechar, 0, Qt::AlignRight);
    connect(BtFechar, &QPushButton::clicked, this, &QDialog::accept);

    // The customer's address and its salesperson's, then the named
    // salesperson's.
    QStringList found;
    const QString customer = customerName.trimmed();
    const QString seller = sellerName.trimmed();
    if (!customer.isEmpty()) {
        const QString who = db::quote(customer);
        addAddresses(found, hub, QStringLiteral("select Email from cliente where Nome=%1 or Fantasia=%1").arg(who));
        addAddresses(found, hub, QStringLiteral("select v.Email from vendedor v join cliente c on c.Vendedor=v.Nome "
                                                "where c.Nome=%1 or c.Fantasia=%1").arg(who));
    }
    if (!seller.isEmpty())
        addAddresses(found, hub, QStringLiteral("select Email from vendedor where Nome=%1").arg(db::quote(seller)));
    Para->addItems(found);

    const QString pdf = QDir(os::programFolder()).filePath(QStringLiteral("pdfrel.pdf"));
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::emailenviarpdf) && QFileInfo::exists(pdf))
        Anexos->addItem(pdf);
}

bool TFormInternet::loadBody(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Corpo->setSearchPaths({QFileInfo(file).absolutePath()});
    Corpo->setHtml(QString::fromUtf8(f.readAll()));
    return true;
}

void TFormInternet::CriarEmailUnico(const QString& file)
{
    loadBody(file);
    setWindowTitle(QStringLiteral("Enviar E-mail"));
    setWindowState(windowState() | Qt::WindowMaximized);
    Para->setFocus();
    exec();
}

QStringList TFormInternet::recipients() const
{
    QStringList out;
    for (int i = 0; i < Para->count(); ++i)
        out << Para->itemText(i);
    return out;
}

QStringList TFormInternet::attachments() const
{
    QStringList out;
    for (int i = 0; i < Anexos->count(); ++i)
        out << Anexos->item(i)->text();
    return out;
}

} // namespace printing

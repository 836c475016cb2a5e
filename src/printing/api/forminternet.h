#pragma once
// The e-mail window the report viewer hands a report to: the recipients
// found for the customer and the salesperson of that report (the
// `ClienteEmail` and `VendedorEmail` its caller named), the message body
// loaded from a file
// and the attachments. It stands in for the full communication window:
// it lays the message out for the user to copy and send.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace shell {
class HubContext;
}

namespace printing {

class TFormInternet : public QDialog {
    Q_OBJECT
public:
    // Offers the addresses of the customer (by name or trade name) and of
    // its salesperson, then of the salesperson named, and, when the network
    // option "emailenviarpdf" is on and the file is there, attaches the
    // program folder's "pdfrel.pdf".
    TFormInternet(shell::HubContext& hub, const QString& customer, const QString& seller, QWidget* parent = nullptr);

    // Loads `file` as the message body, titles the window "Enviar E-mail"
    // and shows it modally with the focus on the recipient.
    void CriarEmailUnico(const QString& file);
    // The body alone (what CriarEmailUnico shows).
    bool loadBody(const QString& file);

    QStringList recipients() const;
    QStringList attachments() const;

    QComboBox* Para = nullptr;
    QTextBrowser* Corpo = nullptr;
    QListWidget* Anexos = nullptr;
    QPushButton* BtFechar = nullptr;

private:
    shell::HubContext& hub_;
};

} // namespace printing

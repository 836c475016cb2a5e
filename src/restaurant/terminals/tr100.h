#pragma once
// The driver of the TR100 micro-terminals on a serial line: each terminal
// composes a whole order line ("table;product:quantity") and sends it as one
// message; every 300 ms the driver reads each terminal's message, posts the
// item into the table's open sale in the name of the user logged in here and
// answers the terminal with a short status ("OK" or a 16-character text).
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>

namespace restaurant::internal {

class TRuzavirDb;

class TMicroterminalTr100 : public QObject {
public:
    static constexpr int kTerminals = 32;

    explicit TMicroterminalTr100(TRuzavirDb& db, QObject* parent = nullptr);
    ~TMicroterminalTr100() override;

    // Opens the port and starts the poll; false (a message on the
    // workstation, the driver closed) when the port would not open.
    bool FormShow();
    // One pass over the terminals.
    void Timer1Timer();
    // The answer to one message, the item posted when everything is right.
    QString ProcessTr100Order(const QString& message);

    const QString& lastMessage(int t) const { return lastMessage_[size_t(t)]; }
    const QString& lastAnswer(int t) const { return lastAnswer_[size_t(t)]; }

private:
    bool ReopenTr100Port();
    // The workstation's message for a port that would not open; false then.
    bool portOpened(int result);
    void FormClose();

    TRuzavirDb& db_;
    QTimer timer_;
    int terminals_ = 0;
    bool open_ = false;
    std::array<QString, kTerminals> lastMessage_, lastAnswer_;
};

} // namespace restaurant::internal

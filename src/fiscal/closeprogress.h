#pragma once
// The close of the coupon open on the printer, as this run has taken it so
// far. A printer that refused one step of a close keeps the totalling it
// started and the payments it took, and refuses to start the totalling
// again: the next try goes on from where the printer stands, and pays only
// what it has not taken yet.
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace fiscal::internal {

class CouponCloseProgress {
public:
    // A coupon opened, cancelled or ended: no close under way.
    void reset()
    {
        started_ = false;
        taken_.clear();
        credit_.clear();
    }
    // The printer started the coupon's totalling.
    bool started() const { return started_; }
    void markStarted() { started_ = true; }
    // A new try of the close: the payments the printer took before are
    // credited to the payments of this try, form by form.
    void beginAttempt() { credit_ = taken_; }
    // What is still to pay of `amount` under `form`: the amount less what
    // the printer took under that form in an earlier try and no earlier
    // payment of this try was credited with.
    double owed(const QString& form, double amount)
    {
        const qint64 cents = qRound64(amount * 100.0);
        qint64& credit = credit_[key(form)];
        const qint64 used = std::clamp<qint64>(credit, 0, cents);
        credit -= used;
        return double(cents - used) / 100.0;
    }
    // The printer took `amount` under `form`.
    void took(const QString& form, double amount)
    {
        started_ = true;
        taken_[key(form)] += qRound64(amount * 100.0);
    }

    // What the printer took in this coupon's close, in cents.
    qint64 takenCents() const
    {
        qint64 sum = 0;
        for (qint64 cents : taken_)
            sum += cents;
        return sum;
    }

private:
    // The printer keeps sixteen characters of a form's name, in any case.
    static QString key(const QString& form) { return form.trimmed().left(16).toUpper(); }

    bool started_ = false;
    QHash<QString, qint64> taken_;   // cents by form
    QHash<QString, qint64> credit_;  // of taken_, not yet set against this try
};

} // namespace fiscal::internal

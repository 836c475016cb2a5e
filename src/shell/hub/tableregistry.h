#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace shell {

// The table-builder registry: registry names in their fixed order, each with
// the builder that creates or restructures its table. A bare name is a
// network table, "loc\" a workstation table, "tmp\" a scratch table. The
// builder takes the sender flag: with a sender, builders that serve both
// sides work on the workstation side.
class TableRegistry {
public:
    using Builder = std::function<void(bool withSender)>;
    struct Entry {
        QString name;
        Builder build;
    };

    static constexpr int kSlots = 350;

    void clear() { entries_.clear(); }
    void add(const QString& name, Builder builder) { entries_.push_back({name, std::move(builder)}); }
    const std::vector<Entry>& entries() const { return entries_; }
    int size() const { return int(entries_.size()); }
    const Entry* find(const QString& name) const
    {
        for (const Entry& e : entries_)
            if (e.name == name)
                return &e;
        return nullptr;
    }

private:
    std::vector<Entry> entries_;
};

} // namespace shell

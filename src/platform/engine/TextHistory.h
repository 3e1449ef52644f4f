#pragma once
// The newest records of a kind (log lines, analytics events) with their texts, in storage made once:
// a ring of records and a ring of text bytes. Pushing copies the record's texts in and points them
// there; when either ring is full, the oldest records go first. Game thread only.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace sh {

template <class Record, std::size_t kRecords, std::size_t kTextBytes>
class TextHistory {
    static_assert(kRecords > 0 && kTextBytes > 1);

  public:
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        const_iterator() = default;
        const_iterator(const TextHistory* h, std::size_t i) : h_(h), i_(i) {}
        reference operator*() const { return (*h_)[i_]; }
        pointer operator->() const { return &(*h_)[i_]; }
        reference operator[](difference_type n) const { return (*h_)[Offset(n)]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        const_iterator& operator--() {
            --i_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator old = *this;
            --i_;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            i_ = Offset(n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

      private:
        std::size_t Offset(difference_type n) const {
            return static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
        }
        const TextHistory* h_ = nullptr;
        std::size_t i_ = 0;
    };

    static constexpr std::size_t capacity() { return kRecords; }
    static constexpr std::size_t textCapacity() { return kTextBytes; }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Oldest first.
    const Record& operator[](std::size_t i) const { return records_[(first_ + i) % kRecords]; }
    const Record& front() const { return (*this)[0]; }
    const Record& back() const { return (*this)[count_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    void clear() {
        first_ = count_ = 0;
        write_ = 0;
    }

    // Keeps a copy of the record; each member named (a std::string_view) is copied into the history
    // and points there. Texts longer than the whole text ring together are cut to fit it.
    template <class... Members>
    void Push(Record record, Members... texts) {
        static_assert(sizeof...(texts) > 0, "a record keeps at least one text");
        static_assert((std::is_same_v<Members, std::string_view Record::*> && ...));
        std::size_t need = 0;
        ((need += (record.*texts).size() + 1), ...);  // each text ends in a NUL
        if (need > kTextBytes) {
            std::size_t room = kTextBytes - sizeof...(texts);
            ((record.*texts = (record.*texts).substr(0, Take(room, (record.*texts).size()))), ...);
            need = kTextBytes;
        }
        char* at = Reserve(need);
        (
            [&](std::string_view& text) {
                if (!text.empty())
                    std::memcpy(at, text.data(), text.size());  // an empty view may have no data
                at[text.size()] = '\0';
                text = std::string_view(at, text.size());
                at += text.size() + 1;
            }(record.*texts),
            ...);
        const std::size_t slot = (first_ + count_ - 1) % kRecords;  // Reserve counted it
        records_[slot] = record;
        spans_[slot] = {static_cast<uint32_t>(at - need - text_.data()), static_cast<uint32_t>(need)};
    }

  private:
    static std::size_t Take(std::size_t& room, std::size_t want) {
        const std::size_t n = std::min(room, want);
        room -= n;
        return n;
    }

    // need bytes in one piece, and a free record slot, dropping the oldest records in their way.
    char* Reserve(std::size_t need) {
        if (count_ == kRecords) DropOldest();
        if (write_ + need > kTextBytes) {
            // The tail after the newest text is left unused: the records there are the oldest.
            while (count_ > 0 && spans_[first_].begin >= write_) DropOldest();
            write_ = 0;
        }
        const std::size_t from = write_, to = write_ + need;
        // Records lie in the text ring in the order they came, so only the oldest can be in the way,
        // and once one is not, none after it is. Every record with a text holds at least one byte.
        while (count_ > 0) {
            const Span& s = spans_[first_];
            if (s.begin >= to || s.begin + s.size <= from) break;
            DropOldest();
        }
        write_ = to;
        ++count_;
        return text_.data() + from;
    }

    void DropOldest() {
        first_ = (first_ + 1) % kRecords;
        --count_;
    }

    struct Span {
        uint32_t begin, size;
    };
    std::array<Record, kRecords> records_{};
    std::array<Span, kRecords> spans_{};
    std::array<char, kTextBytes> text_{};
    std::size_t first_ = 0, count_ = 0, write_ = 0;
};

}  // namespace sh

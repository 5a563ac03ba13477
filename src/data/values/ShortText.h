// The key text of the storage's dictionaries (flag names, episode names, outfit types). Keys of
// up to 23 bytes are kept inside the 24-byte object, so reading a document with thousands of story
// flags allocates nothing per key, and an episode's flags fit one small block; longer keys go to
// the heap. Reads as a std::string_view.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

class ShortText {
public:
    ShortText() { SetTag(0); }
    ShortText(std::string_view text) { Assign(text); }
    ShortText(const std::string& text) : ShortText(std::string_view(text)) {}
    ShortText(const char* text) : ShortText(std::string_view(text)) {}
    ShortText(const ShortText& other) : ShortText(other.View()) {}
    ShortText(ShortText&& other) noexcept { Take(other); }
    ShortText& operator=(const ShortText& other) {
        if (this != &other) {
            ShortText copy(other);
            Release();
            Take(copy);
        }
        return *this;
    }
    ShortText& operator=(ShortText&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~ShortText() { Release(); }

    std::string_view View() const {
        if (IsInline()) {
            return {_bytes, Tag()};
        }
        return {HeapPointer(), HeapSize()};
    }
    operator std::string_view() const { return View(); }
    std::string Str() const { return std::string(View()); }
    size_t size() const { return View().size(); }

    // Lengths first: most keys of a map differ in length or in their first bytes.
    friend bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const ShortText& a, const std::string& b) { return a.View() == b; }
    friend bool operator==(const ShortText& a, const char* b) { return a.View() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ShortText& text) {
        return out << text.View();
    }

private:
    static constexpr size_t kInline = 23;     // bytes 0..22 hold the text, byte 23 its length
    static constexpr uint8_t kOnHeap = 0xFF;  // byte 23 when bytes 0..15 hold pointer and size

    uint8_t Tag() const { return static_cast<uint8_t>(_bytes[kInline]); }
    void SetTag(uint8_t tag) { _bytes[kInline] = static_cast<char>(tag); }
    bool IsInline() const { return Tag() != kOnHeap; }
    char* HeapPointer() const {
        char* pointer;
        std::memcpy(&pointer, _bytes, sizeof pointer);
        return pointer;
    }
    size_t HeapSize() const {
        size_t size;
        std::memcpy(&size, _bytes + sizeof(char*), sizeof size);
        return size;
    }

    [[gnu::always_inline]] void Assign(std::string_view text) {
        if (text.size() <= kInline) {
            CopyShort(text.data(), text.size());
            SetTag(static_cast<uint8_t>(text.size()));
            return;
        }
        char* heap = new char[text.size()];
        std::memcpy(heap, text.data(), text.size());
        const size_t size = text.size();
        std::memcpy(_bytes, &heap, sizeof heap);
        std::memcpy(_bytes + sizeof heap, &size, sizeof size);
        SetTag(kOnHeap);
    }
    // Copies up to 23 bytes with at most two overlapping fixed-size moves per width, which the
    // compiler turns into plain loads and stores instead of a library call.
    void CopyShort(const char* source, size_t size) {
        if (size >= 16) {
            std::memcpy(_bytes, source, 16);
            std::memcpy(_bytes + size - 8, source + size - 8, 8);
        } else if (size >= 8) {
            std::memcpy(_bytes, source, 8);
            std::memcpy(_bytes + size - 8, source + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(_bytes, source, 4);
            std::memcpy(_bytes + size - 4, source + size - 4, 4);
        } else {
            for (size_t i = 0; i < size; ++i) {
                _bytes[i] = source[i];
            }
        }
    }

    // Moves `other`'s text here (a fixed 24-byte copy) and leaves it empty; this object holds
    // nothing before.
    void Take(ShortText& other) {
        std::memcpy(_bytes, other._bytes, sizeof _bytes);
        other.SetTag(0);
    }
    void Release() {
        if (!IsInline()) {
            delete[] HeapPointer();
        }
        SetTag(0);
    }

    alignas(8) char _bytes[kInline + 1];
};

static_assert(sizeof(ShortText) == 24);

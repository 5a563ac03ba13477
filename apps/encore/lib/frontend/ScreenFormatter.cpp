// Plain-text layout of a screen by its widgets' roles.
#include "frontend/ScreenFormatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "platform/engine/widgets/Utf8.h"

namespace Frontend {

namespace {

using Engine::Role;
using Lines = std::vector<std::string>;

// Each cell of a bar stands for 5 %, since BarOf spreads a fill of 0 to 1 over these 20 cells.
constexpr int kBarWidth = 20;
// Middle puts this margin before its lines and Box takes the same number of blanks off again, so
// both have to go on using this one constant.
constexpr int kIndent = 2;
// Several bytes in UTF-8 but one column wide, which is why rules are built with Repeat and
// measured with Columns instead of by byte size.
constexpr const char* kRule = "─";
constexpr const char* kNotPressable = "·";
constexpr const char* kTapHint = "Enter: go on";

// One string per code point, so that callers can cut, pad and overwrite text by column without
// splitting a UTF-8 sequence. The loop advances by what CharacterLength returns and needs it to be
// at least 1 to end.
std::vector<std::string> CodePoints(std::string_view text) {
    std::vector<std::string> points;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Engine::Utf8::CharacterLength(text, i);
        points.emplace_back(text.substr(i, length));
        i += length;
    }
    return points;
}

// Counts every code point as one column. All widths, gaps and cuts here rest on this measure;
// std::string::size() would count "●" as three.
int Columns(std::string_view text) {
    return static_cast<int>(CodePoints(text).size());
}

std::string Repeat(const char* piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

std::string Upper(std::string text) {
    // Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for the
    // negative values that bytes above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Splits at line breaks, then wraps each line at `width` code points, at a blank when there is
// one in the line's second half; every line gets `indent` blanks before it.
void AppendWrapped(const std::string& text, int width, Lines& lines, int indent = 0) {
    const std::string margin(static_cast<size_t>(indent), ' ');
    // `width` includes the indent. The floor of 1 makes each pass of the wrapping loop consume at
    // least one code point, so it ends even when the indent eats the whole width.
    width = std::max(1, width - indent);
    size_t start = 0;
    // `<=` lets an empty text, or the empty rest after a final '\n', still give one line. Callers
    // can therefore count on at least one line being appended.
    while (start <= text.size()) {
        // With no further line break find returns npos, and min turns that into the end of the
        // text.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> points =
            CodePoints(std::string_view(text).substr(start, end - start));
        // More than `width` points are left here, so points[width] exists and may be looked at: a
        // blank just past the edge allows a line of full width. With width 10, "Hello big world"
        // has blanks at 5 and 9; the search goes down from 10 and stops at 9, giving "Hello big"
        // and then "world". A blank at 5 or lower would not be taken, and the word would be cut at
        // 10.
        while (static_cast<int>(points.size()) > width) {
            int cut = width;
            for (int i = width; i > width / 2; --i) {
                if (points[i] == " ") {
                    cut = i;
                    break;
                }
            }
            std::string line = margin;
            for (int i = 0; i < cut; ++i) {
                line += points[i];
            }
            lines.push_back(line);
            // The blank the line was cut at is dropped, so it does not open the next line; after a
            // cut inside a word nothing is dropped.
            points.erase(points.begin(), points.begin() + cut + (points[cut] == " " ? 1 : 0));
        }
        std::string line = margin;
        for (const std::string& p : points) {
            line += p;
        }
        lines.push_back(line);
        if (end == text.size()) {
            return;
        }
        start = end + 1;
    }
}

// `left` and `right` on one line of `width`, the right one against the edge; on two lines when
// they do not fit together.
void AppendSides(const std::string& left, const std::string& right, int width, Lines& lines) {
    // May be negative when the two texts together are wider than the line, hence the clamping to 0
    // below before it becomes a string length.
    const int gap = width - Columns(left) - Columns(right);
    if (right.empty()) {
        if (!left.empty()) {
            lines.push_back(left);
        }
        return;
    }
    // Two texts need at least two blanks between them. At width 20, 8 and 10 columns leave a gap
    // of 2 and share a line; 8 and 11 leave 1 and go on separate lines. A right text alone has
    // nothing to collide with, so it takes this way at any gap.
    if (left.empty() || gap >= 2) {
        lines.push_back(left + std::string(static_cast<size_t>(std::max(gap, 0)), ' ') + right);
        return;
    }
    // The left text may wrap to several lines, while the right one stays whole on a line of its
    // own below them.
    AppendWrapped(left, width, lines);
    const int pad = std::max(0, width - Columns(right));
    lines.push_back(std::string(static_cast<size_t>(pad), ' ') + right);
}

std::string Joined(const Lines& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator depends on the text gathered so far, not on the position, so empty parts
        // at the front bring no separator with them.
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

std::string KeyOf(const ScreenItem& item) {
    // A key of 0 means the item has none. Both cases give the same one-column sign, so a label
    // keeps its column when its button becomes pressable.
    if (!item.pressable || item.key == 0) {
        return kNotPressable;
    }
    return std::string(1, item.key);
}

// A label with the state of a switch: "Auto ●".
std::string WithState(const ScreenItem& item) {
    // An item without `on` is no switch and gets no mark; an empty optional is different from one
    // that holds false.
    if (!item.on.has_value()) {
        return item.text;
    }
    return item.text + (*item.on ? " ●" : " ○");
}

// A button as the toolbar and the counters show it: "e Exit", "a Auto ●".
std::string ToolLabel(const ScreenItem& item) {
    if (item.kind != ItemKind::Button) {
        return WithState(item);
    }
    return KeyOf(item) + " " + WithState(item);
}

// `box` laid over `line` from column `column` on, the rest of the line kept on both sides.
std::string Overlay(const std::string& line, const std::string& box, int column) {
    // Works on code points, so `column` and the box width are columns here too. `column` must not
    // be negative; BoxColumn sees to that.
    std::vector<std::string> points = CodePoints(line);
    const std::vector<std::string> over = CodePoints(box);
    const size_t end = static_cast<size_t>(column) + over.size();
    // A line that ends before the box does is filled with blanks first, as the copy below writes
    // into existing elements: 5 points, column 10 and a box line of 4 make it 14 long.
    if (points.size() < end) {
        points.resize(end, " ");
    }
    std::copy(over.begin(), over.end(), points.begin() + column);
    std::string text;
    for (const std::string& p : points) {
        text += p;
    }
    return text;
}

std::string PersonText(const ScreenItem& item) {
    std::string text = item.text;
    if (!item.facets.empty()) {
        // Without a name the text starts with the bracket itself, e.g. "(casual, happy)". LayOut
        // looks at that first character to choose between "You (" and "You: ".
        text += (text.empty() ? "(" : " (") + Joined(item.facets, ", ") + ")";
    }
    return text;
}

// A button with a digit key from 1 to 9 counts as an answer even without the role, so it is
// numbered and priced like the others.
bool IsAnswer(const ScreenItem& item) {
    return item.kind == ItemKind::Button &&
           (item.role == Role::Answer || (item.key >= '1' && item.key <= '9'));
}

// The middle of a screen or a window: the story's words, answers and whatever has no role.
class Middle {
public:
    explicit Middle(int width) : _width(width) {}

    // Appends one item to `lines`. Items must come in reading order, since blank lines are decided
    // by comparing each block with the one before it.
    void Add(const ScreenItem& item) {
        switch (item.kind) {
            case ItemKind::Tap:  // only a window's: the screen's hint is on the bottom line
                if (item.pressable) {
                    Begin(Block::Other);
                    AppendWrapped(kTapHint, _width, lines, kIndent);
                }
                return;
            case ItemKind::Person:  // only a window's: the screen's are on the stage line
                Begin(Block::Other);
                AppendWrapped(item.role == Role::Heroine ? "You " + PersonText(item)
                                                         : "With you: " + PersonText(item),
                              _width, lines, kIndent);
                return;
            // Images and bars do not call Begin: they follow the previous line directly and leave
            // the current block as it was, so a text after them is spaced by what stood before
            // them.
            case ItemKind::Image:
                AppendWrapped(item.text, _width, lines, kIndent);
                return;
            case ItemKind::Bar:
                AppendWrapped(BarOf(item), _width, lines, kIndent);
                return;
            case ItemKind::Button:
                AddButton(item);
                return;
            case ItemKind::Text:
                AddText(item);
                return;
        }
    }

    // The result, read once all items are added: LayOut moves it out, Box reads it line by line.
    Lines lines;

private:
    enum class Block { None, Story, Answers, Other };

    // A blank line between the story's words and the answers, and around them.
    void Begin(Block block) {
        // A blank line goes in only where the kind of block changes. Speaker and line are both
        // Story and stay together, and the first block gets none above it, since _block starts as
        // None.
        if (_block != Block::None && _block != block) {
            lines.emplace_back();
        }
        _block = block;
    }

    static std::string BarOf(const ScreenItem& item) {
        // Counts on a fill from 0 to 1, so that neither part of the bar gets a negative length.
        // The cells and the percentage are rounded separately: 0.37 gives 7 '#', 13 '-' and "37%".
        const int filled = static_cast<int>(std::lround(item.fill * kBarWidth));
        return fmt::format("{} [{}{}] {}%", item.text, std::string(filled, '#'),
                           std::string(kBarWidth - filled, '-'),
                           static_cast<int>(std::lround(item.fill * 100)));
    }

    void AddText(const ScreenItem& item) {
        // The role decides the block and the look: speakers and titles in capitals, messages
        // behind "»". A role without a case of its own is shown as it stands, so no text is lost.
        switch (item.role) {
            case Role::Speaker:
                Begin(Block::Story);
                AppendWrapped(Upper(item.text), _width, lines, kIndent);
                return;
            case Role::Line:
                Begin(Block::Story);
                AppendWrapped(item.text, _width, lines, kIndent);
                return;
            case Role::Message:
                Begin(Block::Other);
                AppendWrapped("» " + item.text, _width, lines, kIndent);
                return;
            case Role::Title:
                Begin(Block::Other);
                AppendWrapped(Upper(item.text), _width, lines, kIndent);
                return;
            default:
                Begin(Block::Other);
                AppendWrapped(item.text, _width, lines, kIndent);
                return;
        }
    }

    void AddButton(const ScreenItem& item) {
        // Other buttons show the key in brackets and the price two blanks after the label, and
        // wrap as a single text.
        if (!IsAnswer(item)) {
            Begin(Block::Other);
            AppendWrapped("[" + KeyOf(item) + "] " + WithState(item) +
                              (item.price.empty() ? "" : "  " + item.price),
                          _width, lines, kIndent);
            return;
        }
        Begin(Block::Answers);
        const std::string number = KeyOf(item) + "  ";
        Lines text;
        // Wrapped without an indent, since the loop below puts the lead before each line. Indent
        // and number are taken off first: at width 50 and with "1  " in front, 50 - 2 - 3 = 45
        // columns are left for the text.
        AppendWrapped(item.text, _width - kIndent - Columns(number), text);
        for (size_t i = 0; i < text.size(); ++i) {
            const std::string lead =
                std::string(kIndent, ' ') + (i == 0 ? number : std::string(number.size(), ' '));
            lines.push_back(lead + text[i]);
        }
        // From here on `lines` is not empty, because AppendWrapped gave at least one line for the
        // answer; that is what makes lines.back() valid.
        if (item.price.empty()) {
            return;
        }
        // The price at the right of the answer's last line, or under it when there is no room.
        std::string& last = lines.back();
        // Leaves the last column free and asks for two blanks before the price. At width 80, a
        // line of 30 columns and a price of 8 give 80 - 1 - 30 - 8 = 41 blanks, and the price ends
        // in column 79.
        const int gap = _width - 1 - Columns(last) - Columns(item.price);
        if (gap >= 2) {
            last += std::string(static_cast<size_t>(gap), ' ') + item.price;
        } else {
            lines.push_back(
                std::string(static_cast<size_t>(std::max(0, _width - 1 - Columns(item.price))),
                            ' ') +
                item.price);
        }
    }

    int _width;
    Block _block = Block::None;
};

// The parts of the screen itself (what lies in no window).
struct Parts {
    // Scenery and counters. Empty when the screen has neither, and then Format draws no rule
    // beneath.
    Lines top;
    // The people, the heroine at the right; the first part given up when the height is short.
    Lines stage;
    Lines middle;
    // The toolbar and the tap hint. Empty when there is neither, in which case the rule above it
    // is left out too.
    Lines bottom;
};

// Sorts the items by kind and role. The order of the tests matters: taps and people are taken out
// first, so Middle meets those kinds only in windows, and whatever no test claims falls through to
// the middle instead of vanishing.
Parts LayOut(const std::vector<const ScreenItem*>& items, int width) {
    Lines scenery, counters, withYou, you, tools;
    bool tap = false;
    Middle middle(width);
    for (const ScreenItem* item : items) {
        if (item->kind == ItemKind::Tap) {
            // One pressable dialogue area is enough for the hint; a covered one after it does not
            // take it away.
            tap = tap || item->pressable;
        } else if (item->kind == ItemKind::Person) {
            (item->role == Role::Heroine ? you : withYou).push_back(PersonText(*item));
        } else if (item->role == Role::Counter) {
            counters.push_back(ToolLabel(*item));
        } else if (item->role == Role::Toolbar && item->kind == ItemKind::Button) {
            tools.push_back(ToolLabel(*item));
        } else if (item->kind == ItemKind::Image && item->role == Role::Scenery) {
            scenery.push_back(item->text);
        } else {
            middle.Add(*item);
        }
    }
    Parts parts;
    // All three AppendSides calls here use width - 1, which keeps the last column free.
    AppendSides(scenery.empty() ? "" : " " + Joined(scenery, " · "),
                counters.empty() ? "" : Joined(counters, " · "), width - 1, parts.top);
    // "You" is followed by a colon before a name ("You: Mara (casual)") but by a blank when
    // PersonText starts with the bracket ("You (casual)").
    AppendSides(
        withYou.empty() ? "" : std::string(kIndent, ' ') + "With you: " + Joined(withYou, ", "),
        you.empty() ? ""
                    : "You" + std::string(you.front()[0] == '(' ? " " : ": ") + Joined(you, ", "),
        width - 1, parts.stage);
    parts.middle = std::move(middle.lines);
    const std::string hint = tap ? kTapHint : "";
    // The tools packed into lines at their gaps, never inside one; the hint at the right of the
    // last line.
    std::string toolLine;
    // The length tested includes the two blanks before the tool. At width 50 the limit is 49: a
    // line of 40 and a tool of 8 would make 50, so the tool starts a new line. A tool too long for
    // any line still gets one, as the first on a line is never refused.
    for (const std::string& tool : tools) {
        const std::string next = toolLine.empty() ? " " + tool : toolLine + "  " + tool;
        if (!toolLine.empty() && Columns(next) > width - 1) {
            parts.bottom.push_back(toolLine);
            toolLine = " " + tool;
            continue;
        }
        toolLine = next;
    }
    // The last tool line is still pending after the loop. With no tools and no hint both sides are
    // empty and nothing is appended, so `bottom` stays empty.
    AppendSides(toolLine, hint, width - 1, parts.bottom);
    return parts;
}

// The column a box is centred at.
int BoxColumn(const Lines& box, int width) {
    // Measuring the first line is enough, since Box makes all lines equally wide. A box of 30
    // columns at width 80 starts at column 25.
    return box.empty() ? 0 : std::max(0, (width - Columns(box.front())) / 2);
}

// A window's items in a framed box at most `width` wide.
Lines Box(const std::vector<const ScreenItem*>& items, int width) {
    // The frame takes four columns, "│ " and " │", so the content is laid out that much narrower.
    const int inner = std::max(1, width - 4);
    Middle middle(inner);
    for (const ScreenItem* item : items) {
        middle.Add(*item);
    }
    Lines content;
    for (const std::string& line : middle.lines) {
        // Takes off Middle's margin, as the frame brings its own padding. Blank lines between
        // blocks are empty strings, and substr throws for a start beyond the end, hence the min.
        content.push_back(line.substr(std::min(line.size(), static_cast<size_t>(kIndent))));
    }
    int longest = 0;
    for (const std::string& line : content) {
        longest = std::max(longest, Columns(line));
    }
    // A window with nothing to show, such as one with only a covered tap area, gives no lines, so
    // callers draw no empty frame.
    if (content.empty()) {
        return {};
    }
    // The rule is two longer than the longest line, to cover the blank on each side of the
    // content; the box is `longest` + 4 columns wide in all.
    Lines box{"┌" + Repeat(kRule, longest + 2) + "┐"};
    for (const std::string& line : content) {
        box.push_back("│ " + line + std::string(static_cast<size_t>(longest - Columns(line)), ' ') +
                      " │");
    }
    box.push_back("└" + Repeat(kRule, longest + 2) + "┘");
    return box;
}

struct Split {
    // These point into screen.items, so a Split is good only as long as the Screen it was made
    // from exists unchanged.
    std::vector<const ScreenItem*> screen;
    std::vector<std::vector<const ScreenItem*>> windows;  // lowest first
};

// The screen's own items, and those of each window in the order they are drawn.
Split SplitByWindow(const Screen& screen) {
    Split split;
    std::vector<const Engine::GameObject*> order;
    // Only finds a window's place again. The order of the windows comes from the vector, as a map
    // keyed by pointers would sort them by address.
    std::map<const Engine::GameObject*, size_t> index;
    for (const ScreenItem& item : screen.items) {
        // An item with no window but a layer above 0 is treated as lying over the screen. Such
        // items share the null key below and so make up one box together.
        if (item.window == nullptr && item.layer <= 0) {
            split.screen.push_back(&item);
            continue;
        }
        // The vector's present size is the place the new entry will get, so the group has to be
        // added right after a successful insertion. Windows are thus numbered by their first item:
        // items of A, B, A give A = 0 and B = 1.
        auto [it, added] = index.try_emplace(item.window, split.windows.size());
        if (added) {
            split.windows.emplace_back();
        }
        split.windows[it->second].push_back(&item);
    }
    return split;
}

void AppendRule(Lines& lines, int width) {
    lines.push_back(Repeat(kRule, width));
}

}  // namespace

std::vector<std::string> ScreenFormatter::TooSmall(int width, int height, int neededHeight) {
    Lines lines;
    AppendWrapped(fmt::format("The terminal is {}×{}; the story needs at least {}×{}. Make the "
                              "window larger.",
                              width, height, kMinWidth, neededHeight),
                  std::max(width, 1), lines);
    // Fits the notice to exactly `height` lines: missing ones are added empty, surplus ones cut,
    // and a negative height gives none.
    lines.resize(static_cast<size_t>(std::max(height, 0)));
    return lines;
}

std::vector<std::string> ScreenFormatter::Format(const Screen& screen, int width) {
    // A smaller width is raised, not refused, so the lines can be wider than the caller asked for.
    width = std::max(width, kMinWidth);
    const Split split = SplitByWindow(screen);
    const Parts parts = LayOut(split.screen, width);
    Lines lines = parts.top;
    if (!lines.empty()) {
        AppendRule(lines, width);
    }
    lines.insert(lines.end(), parts.stage.begin(), parts.stage.end());
    if (!lines.empty() && !parts.middle.empty()) {
        lines.emplace_back();
    }
    lines.insert(lines.end(), parts.middle.begin(), parts.middle.end());
    if (!parts.bottom.empty()) {
        AppendRule(lines, width);
        lines.insert(lines.end(), parts.bottom.begin(), parts.bottom.end());
    }
    // With no limit on the height the boxes go below the screen, one after the other. Nothing is
    // covered, so a transcript holds both the windows and what lies under them.
    for (const auto& window : split.windows) {
        const Lines box = Box(window, width);
        const std::string margin(static_cast<size_t>(BoxColumn(box, width)), ' ');
        for (const std::string& line : box) {
            lines.push_back(margin + line);
        }
    }
    return lines;
}

std::vector<std::string> ScreenFormatter::Format(const Screen& screen, int width, int height) {
    // Past this check there are at least 16 rows and 50 columns, which the subtractions below
    // build on.
    if (width < kMinWidth || height < kMinHeight) {
        return TooSmall(width, height, kMinHeight);
    }
    const Split split = SplitByWindow(screen);
    Parts parts = LayOut(split.screen, width);
    const size_t rows = static_cast<size_t>(height);
    const bool ruleAbove = !parts.top.empty();
    const bool ruleBelow = !parts.bottom.empty();
    // Takes the parts by reference and is called again after each cut, so every step sees what the
    // earlier ones gained. The top rule counts only while `top` has lines: clearing it frees its
    // rule as well. The blank line before the middle is not counted, as it is added only if a row
    // is spare.
    const auto total = [&] {
        return parts.top.size() + (ruleAbove && !parts.top.empty() ? 1 : 0) + parts.stage.size() +
               parts.middle.size() + (ruleBelow ? 1 : 0) + parts.bottom.size();
    };
    if (total() > rows) {
        parts.stage.clear();
    }
    if (total() > rows) {
        // Tests for blanks rather than for empty strings, because AppendWrapped gives an empty
        // line of text its margin.
        std::erase_if(parts.middle, [](const std::string& line) {
            return line.find_first_not_of(' ') == std::string::npos;
        });
    }
    if (total() > rows) {
        parts.top.clear();
    }
    if (total() > rows) {
        // Drops just the surplus from the front: a total of 20 on 16 rows loses the first 4 lines.
        // The min keeps the range inside the middle when the toolbar alone is too tall.
        const size_t over = std::min(total() - rows, parts.middle.size());
        parts.middle.erase(parts.middle.begin(),
                           parts.middle.begin() + static_cast<std::ptrdiff_t>(over));
    }
    Lines lines = parts.top;
    if (!parts.top.empty()) {
        AppendRule(lines, width);
    }
    lines.insert(lines.end(), parts.stage.begin(), parts.stage.end());
    // total() < rows means at least one row is free, so this blank line never pushes the toolbar
    // down.
    if (!lines.empty() && !parts.middle.empty() && total() < rows) {
        lines.emplace_back();
    }
    lines.insert(lines.end(), parts.middle.begin(), parts.middle.end());
    // The toolbar sits on the last rows.
    const size_t bottom = parts.bottom.size() + (ruleBelow ? 1 : 0);
    // Fills up with empty lines so that the rule and the toolbar end on the last row: with 24 rows
    // and 2 lines at the bottom, the part above is stretched to 22.
    if (lines.size() + bottom < rows) {
        lines.resize(rows - bottom);
    }
    if (ruleBelow) {
        AppendRule(lines, width);
    }
    lines.insert(lines.end(), parts.bottom.begin(), parts.bottom.end());
    // Guarantees the promised number of lines, which the overlay below indexes into. It cuts
    // something only when the bottom part alone has more lines than there are rows.
    lines.resize(rows);
    // Windows over the middle of the picture, the last one on top.
    for (const auto& window : split.windows) {
        Lines box = Box(window, width);
        if (box.size() > rows) {
            box.erase(box.begin() + 1,
                      box.begin() + 1 + static_cast<std::ptrdiff_t>(box.size() - rows));
        }
        const size_t first = (rows - box.size()) / 2;
        const int column = BoxColumn(box, width);
        for (size_t i = 0; i < box.size(); ++i) {
            // Reads the line as the earlier windows left it, so a later box covers them where they
            // overlap and leaves the rest visible.
            lines[first + i] = Overlay(lines[first + i], box[i], column);
        }
    }
    return lines;
}

std::string ScreenFormatter::FormatText(const Screen& screen, int width) {
    std::string text;
    // Uses the layout without a height limit, so no line is dropped to save rows.
    for (const std::string& line : Format(screen, width)) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace Frontend

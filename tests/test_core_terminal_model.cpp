// The response pane's text model: the receive rules and the mapping between
// the kept text (CR LF = two characters) and the shown text.
#include "core/TerminalModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdU16String().size() << " chars: "
        << QString(s).replace("\r", "<CR>").replace("\n", "<LF>").replace("\b", "<BS>").toStdString() << '"';
}

namespace {

// 'count' characters cycling through the digits, so a cut shows where it fell.
QString digits(qsizetype count)
{
    QString s;
    s.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        s.append(QChar(char16_t(u'0' + i % 10)));
    return s;
}

TerminalModel withText(const QString& text)
{
    TerminalModel model;
    model.replace(0, 0, text);
    return model;
}

struct AppendCase {
    const char* name;
    QString pane;
    std::vector<QString> received;
    QString expected;
};

class AppendToTerminalTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendToTerminalTest, GivesThePaneText)
{
    const AppendCase& c = GetParam();
    TerminalModel model = withText(c.pane);
    for (const QString& text : c.received)
        model.append(text);
    EXPECT_EQ(model.text(), c.expected);
}

const QString Pane16000 = digits(16000);
const QString Pane16001 = digits(16001);
const QString Pane20200 = digits(20200);

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendToTerminalTest,
    ::testing::Values(
        AppendCase{"BackspaceTakesCharacterBefore", "x", {"AB\bC"}, "xAC"},
        AppendCase{"LeadingBackspacesEraseOnlyOnePaneCharacter", "xyz", {"\b\bX"}, "xyX"},
        AppendCase{"SingleBackspaceDeletesLastCharacter", "xyz", {"\b"}, "xy"},
        AppendCase{"BackspaceBeforeLineEndsRemovesCarriageReturn", "", {"A\r\bB"}, "AB"},
        AppendCase{"BackspaceRemovesLineFeedBeforeItIsDropped", "", {"A\n\bB"}, "AB"},
        AppendCase{"LeadingBackspaceReplacesLineFeedOfPair", "A\r\n", {"\bX"}, "A\rX"},
        AppendCase{"CrLfIsOneLineBreak", "", {"A\r\nB"}, "A\r\nB"},
        AppendCase{"LoneCarriageReturnGetsLineFeed", "", {"A\rB"}, "A\r\nB"},
        AppendCase{"LoneLineFeedIsDropped", "", {"A\nB\n"}, "AB"},
        AppendCase{"TwoCarriageReturnsTwoLineBreaks", "A", {"\r\r"}, "A\r\n\r\n"},
        AppendCase{"CrAndLfSplitOverTwoReceives", "", {"A\r", "\nB"}, "A\r\nB"},
        AppendCase{"EmptyTextLeavesPane", "xyz", {""}, "xyz"},
        AppendCase{"BackspaceIntoEmptyPaneErasesNothing", "", {"\bAB"}, "AB"},
        AppendCase{"LoneBackspaceIntoEmptyPane", "", {"\b"}, ""},
        AppendCase{"Pane16000IsNotCut", Pane16000, {"Z"}, Pane16000 + "Z"},
        AppendCase{"Pane16001KeepsFrom4097th", Pane16001, {"Z"}, Pane16001.mid(4096) + "Z"},
        AppendCase{"CutHappensBeforeLeadingBackspace", Pane16001, {"\bZ"},
                   Pane16001.mid(4096).chopped(1) + "Z"},
        AppendCase{"LongPaneCutOncePerCall", Pane20200, {"Z", "Y"},
                   Pane20200.mid(2 * 4096) + "ZY"}),
    [](const ::testing::TestParamInfo<AppendCase>& param) { return std::string(param.param.name); });

TEST(TerminalModelTest, LongPaneStaysAboveLimitAfterItsOneCut)
{
    TerminalModel model = withText(digits(16000 + 4096 + 10));
    const TerminalModel::Appended what = model.append(QString());
    EXPECT_TRUE(what.cut);
    EXPECT_EQ(model.length(), 16010);
}

TEST(TerminalModelTest, CallerTextIsLeftAlone)
{
    TerminalModel model;
    const QString received = QStringLiteral("A\b\r\n");
    model.append(received);
    EXPECT_EQ(received, QStringLiteral("A\b\r\n"));
}

TEST(TerminalModelTest, ReportsWhatTheAppendDid)
{
    // Character 4096 is a CR whose LF is character 4097: the cut splits them.
    TerminalModel model = withText(digits(4095) + "\r\n" + digits(12000));
    TerminalModel::Appended what = model.append(QStringLiteral("\bQ"));
    EXPECT_TRUE(what.cut);
    EXPECT_TRUE(what.cutSplitPair);
    EXPECT_EQ(what.cutShown, 4096);
    EXPECT_TRUE(what.replacedLast);
    EXPECT_EQ(what.addedAt, model.length() - 1);
    EXPECT_EQ(model.text(), "\n" + digits(11999) + "Q");

    // A cut that keeps every pair whole: each pair shows as one character.
    model = withText(QString("\r\n").repeated(2048) + digits(14000));
    what = model.append(QStringLiteral("A"));
    EXPECT_TRUE(what.cut);
    EXPECT_FALSE(what.cutSplitPair);
    EXPECT_EQ(what.cutShown, 2048);
    EXPECT_FALSE(what.replacedLast);
}

TEST(TerminalModelTest, RendersEveryLineBreakAsOne)
{
    EXPECT_EQ(TerminalModel::render(u"a\r\nb\rc\nd\r\r\n"), QStringLiteral("a\nb\nc\nd\n\n"));
    EXPECT_EQ(TerminalModel::renderedLength(u"a\r\nb\rc\nd\r\r\n"), 9);
}

TEST(TerminalModelTest, MapsShownPositionsAroundPairs)
{
    // kept:  a \r \n b \r c \n
    // shown: a \n    b \n c \n
    const TerminalModel model = withText(QStringLiteral("a\r\nb\rc\n"));
    const std::vector<std::pair<qsizetype, qsizetype>> shownToModel = {
        {0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {99, 7}};
    for (const auto& [shown, pos] : shownToModel) {
        EXPECT_EQ(model.toModelPosition(shown), pos) << "shown " << shown;
        if (shown <= 6) {
            EXPECT_EQ(model.toShownPosition(pos), shown) << "pos " << pos;
        }
    }
}

} // namespace

namespace {

// Whatever arrives, in whatever chunks, the text stays within its bound:
// bare carriage returns double in the pane and once outran the one cut.
TEST(TerminalModelBound, HoldsForEveryKindOfFlood)
{
    struct Flood {
        const char* name;
        QString chunk;
    };
    const QString bareCrs(4096, QChar(13));
    const QString crLines = QStringLiteral("T=12.5 H=80\r").repeated(400);
    QString mixed;
    for (int i = 0; i < 5000; ++i)
        mixed.append(QChar((i * 7919) % 256));
    const Flood floods[] = {
        {"bare CRs", bareCrs},
        {"lines ending in a bare CR", crLines},
        {"every byte value", mixed},
        {"one huge chunk of bare CRs", QString(100000, QChar(13))},
    };
    for (const Flood& flood : floods) {
        TerminalModel model;
        for (int round = 0; round < 200; ++round) {
            model.append(flood.chunk);
            ASSERT_LE(model.length(), TerminalModel::kBound) << flood.name << " round " << round;
        }
        EXPECT_GT(model.length(), TerminalModel::kCutAbove - TerminalModel::kCutLength) << flood.name;
    }
}

TEST(TerminalModelBound, OrdinaryRepliesAreCutOnceAsBefore)
{
    // Replies of ordinary lines never reach the bound: only the designed cut
    // acts, once per reply, before the reply is added.
    TerminalModel model;
    QString expected;
    for (int i = 0; i < 5000; ++i) {
        const QString reply = QStringLiteral("OK %1\r\n").arg(i);
        model.append(reply);
        if (expected.size() > TerminalModel::kCutAbove)
            expected.remove(0, TerminalModel::kCutLength);
        expected.append(reply);
    }
    EXPECT_EQ(model.text(), expected);
}

} // namespace

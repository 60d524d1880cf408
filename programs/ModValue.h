#pragma once
// The parameter-line interpreter: a text of lines such as "Current = 12.5" or
// "Shutter = ON" becomes controller commands, sent one after another.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

class ScreenBase;

// The lines of a parameter text: cut at line feeds, trailing carriage returns
// and surrounding spaces removed, empty lines skipped.
QStringList ParameterLines(const QString& text);

// The flat token list the keywords and values are paired from, with the line
// each token came from; the list ends with one empty token.
struct ParamToken {
    QString text;
    QString line;
    int number = 0; // the line's number in the text, empty lines counted
};
QVector<ParamToken> ParameterTokens(const QString& text);

// A value read by the leading-number rule and scaled by 10^decimals in exact
// decimal arithmetic, so 0.29 x 100 is 29 and not 28.999...
struct ExactScaled {
    bool negative = false; // below zero (a zero with a sign is not)
    bool tooLarge = false; // beyond what any word or rate can carry
    qint64 whole = 0;      // floor of the magnitude
    bool fraction = false; // the magnitude has a part below one
    int halfCmp = 0;       // that part compared with one half: -1, 0, 1

    // Nearest whole number, a half going to the even neighbour (sign applied).
    qint64 rounded() const;
};
ExactScaled ScaleExact(const QString& token, int decimals);

// Confirms, then carries out the parameter lines of `screen`'s RichTextBox1.
// Returns the run's outcome: CommOk as the last exchange left it (unchanged
// when nothing was sent), false when the operator declined, a value was
// refused before sending, a tested command failed or the operator stopped it
// (Stop or Escape: the run ends after the exchange in flight and says where).
// Awaited inside a handler of the link's queue.
QCoro::Task<bool> RunParameters(ScreenBase& screen);
// The same for a given text (RichTextBox1's text is read by RunParameters).
QCoro::Task<bool> RunParameterText(ScreenBase& screen, QString text);
// The same without the confirmation, for a caller whose sender has already
// chosen to run the text (a line from the remote control).
QCoro::Task<bool> CarryOutParameterText(ScreenBase& screen, QString text, bool* stoppedByOperator = nullptr);
// True when `keyword` names a parameter line ("Current", "Rep Rate", "WAIT").
bool IsParameterKeyword(const QString& keyword);
// True when the keyword's value is a number (not a switch's ON / OFF).
bool TakesNumber(const QString& keyword);

// The keyword table, read-only: each row's accepted forms (exact, case
// included), whether its value is a number and the decimals it is scaled by.
struct ParameterKeyword {
    QStringList forms;
    bool number = false;
    int decimals = 0;
};
QVector<ParameterKeyword> ParameterKeywords();

// The property holding a screen's English title, named in the event log in
// place of the translated window title.
inline constexpr char kEventTitle[] = "eventTitle";

// Wait units last one second each; tests shorten them.
void SetWaitUnitMs(int ms);

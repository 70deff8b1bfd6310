#ifndef APP_COMMON_DESKTOP_SYSTEMHELPERS_H
#define APP_COMMON_DESKTOP_SYSTEMHELPERS_H

#include <cstdint>
#include <functional>

#include <QColor>
#include <QImage>
#include <QString>
#include <Qt>

#include "platform/win/syscolours.h"

class QLabel;
class QWidget;

namespace app::common::desktop {

// Factory mode for this run: on when Ctrl and Shift are both held at start-up, or when the
// environment sets HXR_FACTORY=1 (where held keys cannot be read). Never turns it off.
void DetectFactoryMode();
// The same decision for given held keys and environment value.
void DetectFactoryMode(Qt::KeyboardModifiers held, const QString &factoryVariable);

// Twips in one logical pixel: 15, the scale every formula of the program is written in.
void InitTwipsPerPixel();

// False for an empty path; else whether the file system knows the path.
bool FileExists(const QString &path);

// Puts a picture of the whole window on the clipboard. The program's windows draw their own
// frames, so the window's own rendering is all of it. False when there is nothing to copy.
bool CopyWindowToClipboard(QWidget *window);

// Dest filled with its background, then Source blended over it with constant alpha (0 to 255)
// outside the columns StartX to EndX, which keep the background. Positions outside the picture
// are clipped, and a range given right to left means the same columns.
void BlendOutsideRange(const QImage &source, QImage &dest, QColor background, int32_t startX,
                       int32_t endX, uint8_t alpha);

// Gives the keyboard focus back after a dialog closed: to `opener`, the control that had it when
// the dialog opened (a page button, a field, a button of another dialog), while it can still take
// it; else to the control that last had it in the page, else to the page itself. Nothing on the
// page gets the next key unless the user had moved there. Does nothing without either.
void RestorePageFocus(QWidget *page, QWidget *opener = nullptr);

// The four branding colours a tab strip takes.
struct TabColours
{
    platform::win::OleColour displayBack = 0;
    platform::win::OleColour text = 0;
    platform::win::OleColour fieldBack = 0;
    platform::win::OleColour helpBack = 0;
};

// The tab strip's nine colour properties, in the order they are set, each with its role.
struct TabColourProperty
{
    uint32_t dispatchId;
    const char *name;
    platform::win::OleColour TabColours::*role;
};
extern const TabColourProperty TabColourProperties[9];

// Sets the nine colour properties (as QColor) on the tab widget.
void ApplyTabColours(QWidget *tab, const TabColours &colours);

// The main window's status line and what goes when communication is back (the splash form).
void setCommsStatusLabel(QLabel *label);
void setCommsRecoveredAction(std::function<void()> action);

// Shows the text in the status line when it changes it: a failure in bold red after
// "Communications Failure: ", a normal text in white (and the splash form goes).
void ReportCommsFailure(const QString &text, bool failed);

} // namespace app::common::desktop

#endif

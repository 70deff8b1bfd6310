/*
 * Desktop helpers for the main window: factory-mode detection and the twips scale at start-up, a
 * file check, a window picture for the clipboard, a blend that dims a picture outside a column
 * range, focus hand-back after a dialog, tab colours and the communications status line. The
 * status label and the recovery action live in the current DesktopState, so ReportCommsFailure
 * shows nothing until setCommsStatusLabel has run.
 */
#include "app/common/desktop/systemhelpers.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "app/common/desktop/desktopstate.h"
#include "app/common/globals.h"
#include "platform/win/gui/qcolour.h"

namespace app::common::desktop {

namespace {

using platform::win::OleColour;
using platform::win::gui::toQColor;

DesktopState::CommsStatus &commsStatus()
{
    return DesktopState::current().comms;
}

} // namespace

void DetectFactoryMode()
{
    // Keys can be read only with a GUI application; without one only the environment variable can
    // turn the mode on.
    const Qt::KeyboardModifiers held = QGuiApplication::instance()
                                           ? QGuiApplication::queryKeyboardModifiers()
                                           : Qt::KeyboardModifiers();
    DetectFactoryMode(held, qEnvironmentVariable("HXR_FACTORY"));
}

void DetectFactoryMode(Qt::KeyboardModifiers held, const QString &factoryVariable)
{
    const bool bothHeld = held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier);
    // Only "1", after trimming, counts; any other value leaves the mode as it is.
    if (bothHeld || factoryVariable.trimmed() == QLatin1String("1"))
        setFactoryAccess(true);
}

void InitTwipsPerPixel()
{
    setTwipsPerPixel(15);
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A path that exists but has no readable modification time counts as missing.
    return info.exists() && info.lastModified().isValid();
}

bool CopyWindowToClipboard(QWidget *window)
{
    if (!window || !QGuiApplication::clipboard())
        return false;
    const QPixmap picture = window->grab();
    if (picture.isNull())
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture.toImage());
    return true;
}

void BlendOutsideRange(const QImage &source, QImage &dest, QColor background, int32_t startX,
                       int32_t endX, uint8_t alpha)
{
    if (dest.isNull())
        return;
    dest.fill(background);
    const int width = dest.width();
    // Example: for a 200-pixel-wide dest, startX 150 and endX -20 give left 0 and right 150, so
    // columns 0 to 149 keep the background and 150 to 199 get the source at the alpha.
    const int left = std::clamp(std::min(startX, endX), 0, width);
    const int right = std::clamp(std::max(startX, endX), 0, width);
    QPainter painter(&dest);
    painter.setOpacity(alpha / 255.0);
    // Only rows that both pictures have are drawn; any further rows of dest keep the background.
    const int height = std::min(dest.height(), source.height());
    if (left > 0)
        painter.drawImage(QRect(0, 0, left, height), source, QRect(0, 0, left, height));
    if (right < width)
        painter.drawImage(QRect(right, 0, width - right, height), source,
                          QRect(right, 0, width - right, height));
}

namespace {

// Whether the control can have the focus back: still there, shown, usable and a focus taker.
bool takesFocusBack(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

// Activates the control's window unless it is the active one already, or another modal window
// holds the input: a needless request only races with the window system's own hand-back.
void activateWindowOf(QWidget *control)
{
    QWidget *window = control->window();
    const QWidget *modal = QApplication::activeModalWidget();
    if (window && !window->isActiveWindow() && (!modal || modal == window))
        window->activateWindow();
}

} // namespace

void RestorePageFocus(QWidget *page, QWidget *opener)
{
    if (takesFocusBack(opener)) {
        activateWindowOf(opener);
        opener->setFocus(Qt::OtherFocusReason);
        opener->update();
        return;
    }
    if (!page)
        return;
    // Read before page->setFocus, which can replace it; the QPointer turns null if that control is
    // deleted meanwhile.
    const QPointer<QWidget> remembered = page->focusWidget();
    activateWindowOf(page);
    page->setFocus(Qt::OtherFocusReason);
    if (remembered && remembered != page && page->isAncestorOf(remembered) &&
        remembered->isEnabled() && remembered->isVisible()) {
        remembered->setFocus(Qt::OtherFocusReason);
        remembered->update();
    }
}

// Each entry names a property and the TabColours member it takes, read through the member pointer;
// several properties share a role.
const TabColourProperty TabColourProperties[9] = {
    {0x6803001Bu, "BackColor", &TabColours::displayBack},
    {0x68030025u, "TabBackColor", &TabColours::displayBack},
    {0x68030026u, "PageBackColor", &TabColours::displayBack},
    {0x68030022u, "TabForeColor", &TabColours::text},
    {0x68030023u, "ActiveTabBackColor", &TabColours::fieldBack},
    {0x68030024u, "HoverTabBackColor", &TabColours::fieldBack},
    {0x68030021u, "BorderColor", &TabColours::displayBack},
    {0x6803001Eu, "ActiveTabForeColor", &TabColours::helpBack},
    {0x6803001Du, "HighlightColor", &TabColours::helpBack},
};

void ApplyTabColours(QWidget *tab, const TabColours &colours)
{
    if (!tab)
        return;
    for (const TabColourProperty &property : TabColourProperties)
        tab->setProperty(property.name, toQColor(colours.*property.role));
}

void setCommsStatusLabel(QLabel *label)
{
    commsStatus().label = label;
}

void setCommsRecoveredAction(std::function<void()> action)
{
    commsStatus().recovered = std::move(action);
}

void ReportCommsFailure(const QString &text, bool failed)
{
    QLabel *label = commsStatus().label;
    if (!label)
        return;
    const QString caption = failed ? QStringLiteral("Communications Failure: ") + text : text;
    // When text and boldness already match, nothing is redrawn and the recovery action does not
    // run again.
    if (label->text() == caption && label->font().bold() == failed)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     toQColor(failed ? OleColour(0x0000FF) : OleColour(0xFFFFFF)));
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(failed);
    label->setFont(font);
    label->setText(caption);
    // Runs on every change to a normal text, not only after a failure.
    if (!failed && commsStatus().recovered)
        commsStatus().recovered();
    // repaint draws at once instead of waiting for the event loop.
    label->repaint();
}

} // namespace app::common::desktop

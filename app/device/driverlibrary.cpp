/*
 * Loads the driver library from one folder with QLibrary and fills a DriverApi table with its
 * exports. If it can, it then binds the USB layer beside it for that layer's health call. load()
 * first resets every result to the unavailable state. It then records the path, the loader's error
 * text and the first missing export for the caller to report. Libraries are kept in the members
 * only on success.
 */
#include "app/device/driverlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace app::device {

namespace {

// Casts the resolved symbol to the slot's own function pointer type. Only the first missing name
// is recorded, so later misses leave it alone.
template <typename Function>
bool resolve(QLibrary &library, const char *name, Function &slot, QString &missing)
{
    slot = reinterpret_cast<Function>(library.resolve(name));
    if (!slot && missing.isEmpty())
        missing = QString::fromLatin1(name);
    return slot != nullptr;
}

} // namespace

DriverLibrary::DriverLibrary() = default;

// A QLibrary that goes does not unload its library, which is what the class promises.
DriverLibrary::~DriverLibrary() = default;

DriverLibrary::Status DriverLibrary::load(const QString &folder)
{
    api_ = DriverApi::unavailable();
    usbHealth_ = nullptr;
    errorText_.clear();
    missingExport_.clear();
    // An empty folder means the program's own folder.
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    path_ = QDir(dir).filePath(QString::fromLatin1(FileName));
    // Checked first so that an absent file reports Missing rather than CannotLoad.
    if (!QFileInfo(path_).isFile()) {
        errorText_ = QStringLiteral("%1 was not found").arg(path_);
        return status_ = Status::Missing;
    }
    auto library = std::make_unique<QLibrary>(path_);
    if (!library->load()) {
        errorText_ = library->errorString();
        return status_ = Status::CannotLoad;
    }
    DriverApi api;
    QString missing;
    // Every export is tried even after a miss; the name kept is the first one missing, in this
    // order.
    resolve(*library, "INITIALISE", api.INITIALISE, missing);
    resolve(*library, "OPENPORT", api.OPENPORT, missing);
    resolve(*library, "CLOSEPORT", api.CLOSEPORT, missing);
    resolve(*library, "DEVICECOUNT", api.DEVICECOUNT, missing);
    resolve(*library, "VERSION", api.VERSION, missing);
    resolve(*library, "READCOMMAND", api.READCOMMAND, missing);
    resolve(*library, "WRITECOMMAND", api.WRITECOMMAND, missing);
    resolve(*library, "EXECUTECOMMAND", api.EXECUTECOMMAND, missing);
    resolve(*library, "COMMANDMODE", api.COMMANDMODE, missing);
    resolve(*library, "CONFIGCAL", api.CONFIGCAL, missing);
    resolve(*library, "INTGAIN", api.INTGAIN, missing);
    resolve(*library, "INTOFFS", api.INTOFFS, missing);
    resolve(*library, "FINDMINMAX", api.FINDMINMAX, missing);
    resolve(*library, "CREATECALLBACKWINDOW", api.CREATECALLBACKWINDOW, missing);
    if (!missing.isEmpty()) {
        missingExport_ = missing;
        errorText_ = QStringLiteral("%1 lacks the export %2").arg(path_, missing);
        // Nothing of it has run yet, so it can go again.
        library->unload();
        return status_ = Status::MissingExport;
    }
    // The table and the library are taken over only when every export resolved.
    api_ = api;
    library_ = std::move(library);
    // The USB layer never changes the status: if it fails, usbHealth_ stays null.
    bindUsbLayer(dir);
    return status_ = Status::Loaded;
}

// The driver has loaded the layer already; this only finds it again to ask it.
void DriverLibrary::bindUsbLayer(const QString &folder)
{
    auto layer = std::make_unique<QLibrary>(QDir(folder).filePath(QString::fromLatin1(UsbLayerFileName)));
    // A layer that does not load is released here, and usbHealth_ stays null.
    if (!layer->load())
        return;
    // May be null when the layer lacks the call; the layer is kept either way.
    usbHealth_ = reinterpret_cast<HxrUsbHealthQuery>(layer->resolve("hxrusb_health"));
    usbLayer_ = std::move(layer);
}

} // namespace app::device

/*
 * Holds one QPrinter together with the codes of its settings, and creates it when something first
 * needs it. Getters and setters go through EnsureDevice, which selects the catalogue's default if
 * nothing was chosen. Setters change the QPrinter first and store the code after that, so a
 * refused value leaves the stored code alone. Select and Reset replace the whole state.
 */
#include "print/currentprinter.h"

#include "print/printercatalog.h"

#include <QPrinter>

PrinterState::PrinterState() = default;
PrinterState::~PrinterState() = default;

PrinterState& CurrentPrinter()
{
    static PrinterState state;
    return state;
}

void PrinterState::Reset()
{
    printer_.reset();
    name_.clear();
    paper_ = 0;
    color_ = 2;
    orientation_ = 1;
    quality_ = -4;
    chosen_ = false;
}

bool PrinterState::EnsureDevice()
{
    if (printer_)
        return true;
    // The default is tried once, with chosen_ set beforehand: if that fails, calls return false
    // until Reset or a successful Select.
    if (!chosen_) {
        chosen_ = true;
        const QString name = InstalledPrinters().DefaultPrinter();
        if (!name.isEmpty())
            return Select(name);
    }
    return false;
}

bool PrinterState::IsValid()
{
    return EnsureDevice();
}

QString PrinterState::DeviceName()
{
    EnsureDevice();
    return name_;
}

bool PrinterState::Select(const QString& deviceName)
{
    const PrinterCatalog& catalog = InstalledPrinters();
    bool installed = false;
    for (const PrinterDevice& device : catalog.Printers())
        if (device.deviceName == deviceName) {
            installed = true;
            break;
        }
    if (!installed)
        return false;
    // No member has changed up to here, so an unknown name or a failed creation keeps the earlier
    // printer.
    auto printer = catalog.NewPrinter(deviceName);
    if (!printer)
        return false;
    chosen_ = true;
    // printer_ and name_ must be set before SetPaperSize below: EnsureDevice returns at once
    // because of the one, and the papers are looked up by the other.
    printer_ = std::move(printer);
    name_ = deviceName;
    printer_->setFullPage(false);
    // The printer's own paper, even one it does not list among its sizes.
    paper_ = 0;
    const uint16_t start = catalog.DefaultPaper(deviceName);
    if (start == 0 || !SetPaperSize(start))
        paper_ = start;
    color_ = printer_->colorMode() == QPrinter::GrayScale ? 1 : 2;
    orientation_ = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    quality_ = -4;
    return true;
}

uint16_t PrinterState::PaperSize()
{
    EnsureDevice();
    return paper_;
}

bool PrinterState::SetPaperSize(uint16_t code)
{
    if (!EnsureDevice())
        return false;
    const auto papers = InstalledPrinters().Papers(name_);
    if (!papers)
        return false;
    for (const PaperInfo& paper : *papers)
        if (paper.code == code) {
            if (!printer_->setPageSize(paper.size))
                return false;
            paper_ = code;
            return true;
        }
    return false;
}

int PrinterState::ColorMode()
{
    EnsureDevice();
    return color_;
}

bool PrinterState::SetColorMode(int mode)
{
    if (!EnsureDevice() || (mode != 1 && mode != 2))
        return false;
    printer_->setColorMode(mode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    color_ = mode;
    return true;
}

int PrinterState::Orientation()
{
    EnsureDevice();
    return orientation_;
}

bool PrinterState::SetOrientation(int orientation)
{
    if (!EnsureDevice() || (orientation != 1 && orientation != 2))
        return false;
    if (!printer_->setPageOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape))
        return false;
    orientation_ = orientation;
    return true;
}

int PrinterState::PrintQuality()
{
    EnsureDevice();
    return quality_;
}

bool PrinterState::SetPrintQuality(int quality)
{
    if (!EnsureDevice() || quality > -1 || quality < -4)
        return false;
    // Draft, low, medium and high as the resolutions that printers commonly offer.
    static constexpr int kDpi[] = {150, 300, 600, 1200};
    // Quality -1 gives index 0 and 150 dpi, -4 gives index 3 and 1200 dpi; the range check above
    // keeps the index inside the table.
    const int dpi = kDpi[-quality - 1];
    const QList<int> offered = InstalledPrinters().Resolutions(name_);
    // An empty list counts as no restriction; a printer offering just 600 dpi refuses -1, which
    // needs 150.
    if (!offered.isEmpty() && !offered.contains(dpi))
        return false;
    printer_->setResolution(dpi);
    quality_ = quality;
    return true;
}

QSizeF PrinterState::PrintableSize()
{
    if (!EnsureDevice())
        return {};
    return printer_->pageRect(QPrinter::Point).size();
}

QPrinter* PrinterState::Device()
{
    // PrinterState keeps ownership: Reset or a successful Select deletes the object, so fetch the
    // pointer again after either.
    return EnsureDevice() ? printer_.get() : nullptr;
}

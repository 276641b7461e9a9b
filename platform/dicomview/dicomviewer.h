// The DICOM image viewer control of the report window's image page: a widget that shows one
// image file (imagesource.h) with frames, fit and zoom, palettes, tiling of consecutive frames,
// smoothing, an information overlay and five mouse modes (window and level by drag, window from
// a dragged region, magnifier, pan, distance measure), and saves the shown image.
//
// It is reached by its dispatch ids (Dispatch(), kDispid*) and, from C++, by the typed members
// below, which do the same. Values a member does not take (a frame outside 1..count, a palette or
// mouse mode not listed, a zoom outside 1..1600, a tiling outside 1..16) are ignored.
#pragma once

#include "activex/vbvariant.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

struct IDispatch;

namespace dicomview {

constexpr int32_t kDispidSettings204 = 204;
constexpr int32_t kDispidFrame = 217;
constexpr int32_t kDispidZoom = 218;
constexpr int32_t kDispidSmoothing = 219;
constexpr int32_t kDispidInformation = 223;
constexpr int32_t kDispidFrameCount = 226;
constexpr int32_t kDispidTiling = 237;
constexpr int32_t kDispidPalette = 240;
constexpr int32_t kDispidMouseMode = 241;
constexpr int32_t kDispidSettings242 = 242;
constexpr int32_t kDispidFit = 244;
constexpr int32_t kDispidSettings246 = 246;
constexpr int32_t kDispidSave = 251;
constexpr int32_t kDispidReset = 255;
constexpr int32_t kDispidFileName = 259;

class ImageSource;

class DicomViewer : public QWidget {
    Q_OBJECT
    // For hosts that know the viewer only as a QObject.
    Q_PROPERTY(QString FileName READ FileName)
    Q_PROPERTY(int Frame READ Frame)
public:
    explicit DicomViewer(QWidget* parent = nullptr);
    ~DicomViewer() override;

    // 259: writing a path opens and shows that file (a file that cannot be opened shows a box with
    // the reason and leaves the viewer empty); reading gives the shown file, empty when none.
    QString FileName() const;
    void SetFileName(const QString& path);
    // 255 = -1: shows nothing; the file reads empty.
    void Reset();
    // 217: the current frame, from 1; 226: the number of frames (0 when nothing is shown).
    int32_t Frame() const;
    void SetFrame(int32_t frame);
    int32_t FrameCount() const;
    // 244: fit to the window; 218: zoom in per cent (used while not fitting). Either centres the
    // image again (undoes a pan).
    bool Fit() const;
    void SetFit(bool fit);
    int32_t Zoom() const;
    void SetZoom(int32_t percent);
    // 240: 1 grey, 2 enhanced, -1 grey inverted, -2 enhanced inverted. Between grey and enhanced
    // the image's own window for that palette replaces a window set with the mouse; inverting
    // keeps it.
    int32_t Palette() const;
    void SetPalette(int32_t palette);
    // 241: the left button's tool: 1 window/level by drag (right: wider, down: higher center; the
    // whole widget spans the values of the frame), 2 window from a dragged region, 3 magnifier
    // (2x) while the button is down, 4 pan, 5 measure (the line stays until the next measure or
    // image).
    int32_t MouseMode() const;
    void SetMouseMode(int32_t mode);
    // 237 (columns, rows, first) = 0: tiles columns x rows consecutive frames from the current one
    // (first is not used: the frames start at the current one).
    void SetTiling(int32_t columns, int32_t rows, int32_t first);
    int32_t TileColumns() const;
    int32_t TileRows() const;
    // 219: smooth scaling; 223: the information overlay.
    bool Smoothing() const;
    void SetSmoothing(bool on);
    bool Information() const;
    void SetInformation(bool on);
    // 251: writes the shown image (the current frame as shown: window, palette; at the image's own
    // resolution) to path, its format from the extension (.jpg, .jpeg, .bmp, .png). False with
    // *error set when nothing is shown or the file cannot be written (through the dispatch
    // interface: error 75 with that text; True on success).
    bool Save(const QString& path, QString* error = nullptr);
    // 204, 242, 246: settings that are kept only.
    QVariant Setting(int32_t dispid) const;
    void SetSetting(int32_t dispid, const QVariant& value);

    // The current window of a monochrome image (none otherwise).
    std::optional<std::pair<double, double>> CurrentWindow() const; // center, width
    // The last measured distance, in mm when the image has a pixel spacing, else in pixels:
    // "42.72 mm", "100.00 px"; empty before the first measure of an image.
    QString LastMeasurement() const;

    // The control's dispatch interface (not added to: the caller adds a reference it releases).
    // Calls through it after the viewer is gone fail with error 91.
    IDispatch* Dispatch();

    // Shows an already opened image, as writing its path would (null: shows nothing). For tests
    // and for callers that decode themselves.
    void SetSource(std::unique_ptr<ImageSource> source);
    // The lines of the information overlay as drawn (patient name, patient ID, study date,
    // modality, "k/n" frame, window "C:c W:w", zoom "z%"; empty parts left out); empty while the
    // overlay is off or nothing is shown.
    QStringList OverlayTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace dicomview

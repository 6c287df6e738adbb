// Copy, cut and paste of the selected points and the elements among them. The clipboard
// carries them as a one-section document in the JSON form of ostrane-3dz, under the editor's
// own type and as plain text, so that another editor, a script or a text editor can take them.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <memory>
#include <string>

#include "cli/airfield_json.h"
#include "model/selection.h"
#include "platform/drawing_surface.h"
#include "platform/message_box.h"
#include "ui/frm_main.h"

namespace ostrane {

namespace {

constexpr const char* kPointsMime = "application/x-ostrane-points+json";

// The clipping as a document of one section named as the section it came from.
std::string ClippingJson(const Clipping& clip, const std::string& texture) {
    auto field = std::make_unique<Airfield>();
    field->numsections = 1;
    SectionRec& sec = field->sections[0];
    sec.texture = texture;
    for (const PointRec& p : clip.points)
        sec.points[sec.numpoints++] = p;
    for (const ElementRec& e : clip.elements)
        sec.elements[sec.numelements++] = e;
    return cli::AirfieldToJson(*field);
}

// The first section of a document as a clipping; nothing when the text is no such document
// or an element names a point the document does not hold.
std::optional<Clipping> ClippingOf(const std::string& text) {
    auto field = std::make_unique<Airfield>();
    if (cli::AirfieldFromJson(text, *field) || field->numsections < 1) return std::nullopt;
    const SectionRec& sec = field->sections[0];
    Clipping clip;
    clip.points.assign(sec.points.begin(), sec.points.begin() + sec.numpoints);
    for (int e = 0; e < sec.numelements; ++e) {
        const ElementRec& el = sec.elements[e];
        for (const int16_t c : {el.p1, el.p2, el.p3}) {
            if (c < 0 || c >= sec.numpoints) return std::nullopt;
        }
        clip.elements.push_back(el);
    }
    return clip;
}

// " 3 points", " 1 element".
std::string Counted(int n, const char* what) {
    std::string text(" ");
    text.append(std::to_string(n)).append(" ").append(what);
    if (n != 1) text.append("s");
    return text;
}

}  // namespace

bool frm_main::CopySelected() {
    if (modal_.Open() || !pic_airfield->isEnabled() || state.dragpt != -1 || band_) return false;
    const PointSelection chosen = Selected();
    if (chosen.Empty()) return false;
    const std::string json =
        ClippingJson(CopySelection(CurrentSection(), chosen), CurrentSection().texture);
    auto* data = new QMimeData;
    const QByteArray bytes = QByteArray::fromStdString(json);
    data->setData(QString::fromLatin1(kPointsMime), bytes);
    data->setText(QString::fromUtf8(bytes));
    QApplication::clipboard()->setMimeData(data);
    return true;
}

void frm_main::act_copy_Click() {
    CopySelected();
}

// Copies, then deletes the points as one step, the elements that name them renumbered or not
// as "Automatically Reorder?" says.
void frm_main::act_cut_Click() {
    if (!CopySelected()) return;
    PointSelection gone = Selected();
    const bool reorder = chk_reorder->isChecked();
    Edit(gone.Indices().front(), [&](SectionRec& s) { return DeleteSelection(s, gone, reorder); });
    selection_.Clear();
    DrawAirfield(state.currsec);
    ShowReadout();
}

// The points are appended at the same coordinates, their elements with them, and become the
// selection; a paste that does not fit whole is refused.
void frm_main::act_paste_Click() {
    if (modal_.Open() || !pic_airfield->isEnabled() || state.dragpt != -1 || band_) return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    const QString mime = QString::fromLatin1(kPointsMime);
    std::string text;
    if (data->hasFormat(mime)) {
        text = data->data(mime).toStdString();
    } else if (data->hasText()) {
        text = data->text().toStdString();
    } else {
        return;
    }
    const std::optional<Clipping> clip = ClippingOf(text);
    if (!clip) {
        modal_.Run([&] { msgbox_->Show("The clipboard holds no points to paste."); });
        return;
    }
    PointSelection pasted;
    PasteOutcome outcome;
    Edit(CurrentSection().numpoints,
         [&](SectionRec& s) { return (outcome = PasteClipping(s, *clip, pasted)).pasted; });
    if (outcome.points_over > 0 || outcome.elements_over > 0) {
        std::string message = "The paste does not fit in the section:";
        if (outcome.points_over > 0) message.append(Counted(outcome.points_over, "point"));
        if (outcome.points_over > 0 && outcome.elements_over > 0) message.append(" and");
        if (outcome.elements_over > 0) message.append(Counted(outcome.elements_over, "element"));
        message.append(" would not fit (a section holds 256 of each).");
        modal_.Run([&] { msgbox_->Show(message); });
        return;
    }
    if (outcome.pasted) SetSelection(pasted);
}

}  // namespace ostrane

/*
 * Turns a wave's play options into sound flags and plays it from memory. It also keeps a global
 * record of one wave list and three item indexes that serve as the shared enter, leave and click
 * sounds. Each control's request goes either to those shared sounds or to the control's own list
 * and index. A TTeExtraWaveList takes the global slot when the slot is empty, and clears it on
 * destruction only if it is the list held there.
 */
#include "skin/extras/te_extra_wave.h"

#include <algorithm>

#include "platform/system/Sound.h"

namespace tarvel {

TDefaultSoundOptions DefaultSoundOptions;

// Puts every global option back to its declared default: sounds switched off, all three indexes at
// -1, no list, and the default set of controls.
void InitExtraWave() { DefaultSoundOptions = TDefaultSoundOptions{}; }

// ---- TTeExtraWave -------------------------------------------------------------------------

TTeExtraWave::TTeExtraWave() { SetName("Extra Wave"); }

TTeExtraWave::~TTeExtraWave() { Abort(); }

// The flags are recomputed only on a real change. ewoSync adds no flag, so a set holding only
// ewoSync gives plain SND_MEMORY, which plays synchronously. Example: {ewoAsync, ewoLoop} gives
// SND_MEMORY | SND_ASYNC | SND_LOOP.
void TTeExtraWave::SetOptions(TTeExtraWaveOptions value) {
    if (value == options_) return;
    options_ = value;
    unsigned flags = SND_MEMORY;
    if (value.Contains(ewoAsync)) flags |= SND_ASYNC;
    if (value.Contains(ewoNoDefault)) flags |= SND_NODEFAULT;
    if (value.Contains(ewoLoop)) flags |= SND_LOOP;
    if (value.Contains(ewoNoStop)) flags |= SND_NOSTOP;
    flags_ = flags;
}

void TTeExtraWave::ExtPlay() {
    if (Empty()) return;
    unsigned flags = flags_;
    // A sound that loops and waits for its end would never return.
    if (!(flags & SND_ASYNC)) flags &= ~SND_LOOP;
    // Any exception from the platform call stops here, so a failed sound cannot break the control
    // that asked for it.
    try {
        sndPlaySound(Bytes(), flags);
    } catch (...) {
    }
}

// ---- collection -----------------------------------------------------------------------------

TTeExtraWaveCollectionItem::TTeExtraWaveCollectionItem(TCollection* collection)
    : TCollectionItem(collection), wave_(std::make_unique<TTeExtraWave>()) {}

TTeExtraWaveCollectionItem::~TTeExtraWaveCollectionItem() = default;

void TTeExtraWaveCollectionItem::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TTeExtraWaveCollectionItem*>(source)) {
        Tag = other->Tag;
        wave_->Assign(other->wave_.get());
        return;
    }
    TCollectionItem::Assign(source);
}

TTeExtraWaveCollection::TTeExtraWaveCollection(TPersistent* owner)
    : TOwnedCollection(owner, TTeExtraWaveCollectionItem::StaticClass()) {}

TTeExtraWaveList::TTeExtraWaveList(TComponent* owner)
    : TComponent(owner), waves_(std::make_unique<TTeExtraWaveCollection>(this)) {
    if (!DefaultSoundOptions.WaveList) DefaultSoundOptions.WaveList = this;
}

TTeExtraWaveList::~TTeExtraWaveList() {
    if (DefaultSoundOptions.WaveList == this) DefaultSoundOptions.WaveList = nullptr;
}

// ---- playing ------------------------------------------------------------------------------

void PlayWaveFromList(TTeExtraWaveList* list, int index) {
    // Both bounds are checked. With 3 items, index 3 or -1 returns without playing, and so does a
    // null list.
    if (!list || index < 0 || index >= list->Waves()->Count()) return;
    try {
        list->Waves()->GetItem(index)->Wave()->ExtPlay();
    } catch (...) {
    }
}

namespace {

// globalIndex points at one of the three index fields, so the three public wrappers share this
// body and differ only in which global index they read. On the global path, list and index are
// ignored even when the global list is null, and PlayWaveFromList then plays nothing.
void PlayKind(TTeExtraWaveList* list, int index, bool useGlobal, int TDefaultSoundOptions::*globalIndex) {
    if (useGlobal && DefaultSoundOptions.Enabled)
        PlayWaveFromList(DefaultSoundOptions.WaveList, DefaultSoundOptions.*globalIndex);
    else
        PlayWaveFromList(list, index);
}

}  // namespace

void PlayWaveInFromList(TTeExtraWaveList* list, int index, bool useGlobal) {
    PlayKind(list, index, useGlobal, &TDefaultSoundOptions::WaveInIndex);
}
void PlayWaveOutFromList(TTeExtraWaveList* list, int index, bool useGlobal) {
    PlayKind(list, index, useGlobal, &TDefaultSoundOptions::WaveOutIndex);
}
void PlayWaveClickFromList(TTeExtraWaveList* list, int index, bool useGlobal) {
    PlayKind(list, index, useGlobal, &TDefaultSoundOptions::WaveClickIndex);
}

// Example: with 5 items, the value 9 gives 4, 2 stays 2, and -3 gives -1.
int NormalizeWaveIndex(TTeExtraWaveList* list, int value) {
    if (!list || list->Waves()->Count() == 0 || value < 0) return -1;
    return std::min(value, list->Waves()->Count() - 1);
}

}  // namespace tarvel

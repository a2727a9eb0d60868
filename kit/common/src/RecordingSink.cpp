/*
 * Catches message boxes for as long as the object lives and gives each a fixed answer. The
 * destructor puts the previous sink back, so nested recorders must end in reverse order.
 */
#include "kit/RecordingSink.h"

KitRecordingSink::KitRecordingSink(int answer) : answer_(answer) {
  previous_ = KitSetMessageSink(&KitRecordingSink::Record, this);
}

KitRecordingSink::~KitRecordingSink() { KitSetMessageSink(previous_.fn, previous_.context); }

std::string KitRecordingSink::LastText() const { return boxes_.empty() ? std::string() : boxes_.back().text; }

int KitRecordingSink::Record(void* context, const char* text, const char* title, unsigned flags) {
  auto* self = static_cast<KitRecordingSink*>(context);
  self->boxes_.push_back(Box{text, title, flags});
  return self->answer_;
}

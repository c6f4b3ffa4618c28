#pragma once

#include "card_record.h"
#include "connection.h"

namespace vossik {

// The field accessors: each copies a stored field into the caller's buffer and reports the
// field's width on the card. The GBK ones answer while a card's text or a fingerprint record is
// stored, the Big5 ones only while a card's text is. Sex and nation hand out names looked up
// from the stored codes; only the GBK nation name is written with a terminating zero.
int GetFieldGbk(const ReaderContext& context, Field field, char* out, int* len);
int GetSexGbk(const ReaderContext& context, char* out, int* len);
int GetNationGbk(const ReaderContext& context, char* out, int* len);
int GetFieldBig5(const ReaderContext& context, Field field, char* out, int* len);
int GetSexBig5(const ReaderContext& context, char* out, int* len);
int GetNationBig5(const ReaderContext& context, char* out, int* len);
int CopySamIdBig5(const ReaderContext& context, char* out);

}  // namespace vossik

#pragma once

#include <functional>

#include "Kestrane.h"
#include "Ordavel.h"

namespace pendrala {

// The exports that the dialog binds by name, library by library in the order it looks them up, each with the
// member of BoundFunctions that holds it: X(member, export). The one list of them; their types come from the
// libraries' headers.
#define PENDRALA_CAPTURE_EXPORTS(X)        \
    X(init, LIVESCAN_Init)                 \
    X(close, LIVESCAN_Close)               \
    X(getCount, LIVESCAN_GetChannelCount)  \
    X(getMaxWH, LIVESCAN_GetMaxImageSize)  \
    X(beginCapture, LIVESCAN_BeginCapture) \
    X(getBmpData, LIVESCAN_GetFPBmpData)   \
    X(getRawData, LIVESCAN_GetFPRawData)   \
    X(endCapture, LIVESCAN_EndCapture)     \
    X(getErrorInfo, LIVESCAN_GetErrorInfo) \
    X(getDesc, LIVESCAN_GetDesc)
#define PENDRALA_MATCHER_EXPORTS(X)          \
    X(fpBegin, FP_Begin)                     \
    X(fpFeatureExtract, FP_FeatureExtract)   \
    X(fpFeatureMatch, FP_FeatureMatch)       \
    X(fpGetQualityScore, FP_GetQualityScore) \
    X(fpEnd, FP_End)

// An export as the steps call it: a function of the export's signature (both libraries use the standard
// calling convention), empty while the export is not bound, so that tests can put fakes in its place.
template <typename ExportPointer>
struct BoundCallOf;
template <typename Result, typename... Arguments>
struct BoundCallOf<Result(LIVESCAN_CALL*)(Arguments...)> {
    using Type = std::function<Result(Arguments...)>;
};
template <typename ExportPointer>
using BoundCall = typename BoundCallOf<ExportPointer>::Type;

// The bound functions of both libraries; nothing calls an empty member.
struct BoundFunctions {
#define PENDRALA_BOUND_MEMBER(member, name) BoundCall<decltype(&name)> member;
    PENDRALA_CAPTURE_EXPORTS(PENDRALA_BOUND_MEMBER)
    PENDRALA_MATCHER_EXPORTS(PENDRALA_BOUND_MEMBER)
#undef PENDRALA_BOUND_MEMBER
};

// Names an export's pointer type without the export itself, which the program never links.
template <typename ExportPointer>
struct ExportType {
    using Pointer = ExportPointer;
};

// visit(name, ExportType<pointer type>{}, member) for each export of one library, in binding order.
#define PENDRALA_VISIT_EXPORT(member, name) visit(#name, ExportType<decltype(&name)>{}, functions.member);
template <typename Visit>
void VisitCaptureExports(BoundFunctions& functions, Visit&& visit) {
    PENDRALA_CAPTURE_EXPORTS(PENDRALA_VISIT_EXPORT)
}
template <typename Visit>
void VisitMatcherExports(BoundFunctions& functions, Visit&& visit) {
    PENDRALA_MATCHER_EXPORTS(PENDRALA_VISIT_EXPORT)
}
#undef PENDRALA_VISIT_EXPORT

// An export's address as the system's look-up gives it: a generic function pointer, null when it is missing.
using ExportAddress = void (*)();

// A visitor for the two above that binds each export through lookup(name), restoring the export's own type
// from its header; a missing export leaves its function empty.
template <typename Lookup>
auto ExportBinder(Lookup lookup) {
    return [lookup](const char* name, auto type, auto& member) {
        using Pointer = typename decltype(type)::Pointer;
        member = reinterpret_cast<Pointer>(lookup(name));
    };
}

}  // namespace pendrala

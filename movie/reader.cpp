#include "movie/reader.h"

namespace movie {

const char* errorCodeName(ErrorCode) { return "unsupported"; }

ReadResult readStoredState(const QByteArray&) {
  ReadResult r;
  r.error = {ErrorCode::Unsupported, "reader not built yet", 0};
  return r;
}

MovieResult readMovie(const QByteArray&) {
  MovieResult r;
  r.error = {ErrorCode::Unsupported, "reader not built yet", 0};
  return r;
}

}  // namespace movie

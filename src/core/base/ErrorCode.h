// Codes of the error window's texts.
#pragma once

enum class ErrorCode {
    ConnectionError = 0,
    ProtocolError = 1,
    DataProcessingError = 2,
    AdIsNotLoaded = 3,
    WTFError = 666,
};

// The drive's answers to the status queries and to "ver", as the link and the status poll
// read them from the Empfangspuffer: any bytes at all.

#include "fuzz/FuzzSupport.h"
#include "link/VersionAnswer.h"
#include "manual/StatusReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quexfuzz::Input in(data, size);
    const bool rs485 = in.byte() & 1;
    const QByteArray puffer = in.rest();

    using namespace quex;
    (void)completeVersionText(puffer, rs485);
    if (const std::optional<VersionAnswer> v = parseVersionText(puffer))
        (void)p1028ValueFor(v->number);
    (void)firmwareNumberFromCode(puffer.left(6));

    (void)status::statusReplyComplete(puffer, rs485);
    (void)status::outputReplyComplete(puffer, rs485);
    (void)status::classify(puffer);
    const QByteArray value = status::valueOf(puffer);
    (void)status::wordValueOf(puffer);
    (void)status::errorTextEntry(value);
    (void)status::warningTextEntry(value);
    (void)status::registerNumber(value);
    (void)status::outputName(puffer, "#1O3?\r");
    return 0;
}

#pragma once

// How the USB radio adapter's reports are laid out, in both directions. The access
// functions, the simulated adapter (tools/adaptersim) and the tests share these
// constants so that they agree on every byte.
//
// Every report is reportSize bytes, byte 0 the report id (always 0).
// - From the computer, byte 1 says what the report is: one of the markers below, or the
//   count of data bytes that follow from byte 2.
// - From the adapter, byte 1 is the count of data bytes plus inputLengthExtra, byte 2 the
//   sequence number, and the data follow from byte 3. The computer answers every report
//   it takes with acknowledgeMarker followed by the report's first acknowledgedBytes
//   bytes; the adapter repeats a report until that arrives.
namespace Orvand::HidReportFormat {

// The USB ids of the adapter.
constexpr unsigned short adapterVendorId = 0x1325;
constexpr unsigned short adapterProductId = 0xC029;

// Report id and 64 bytes.
constexpr int reportSize = 65;
constexpr int kindOffset = 1;

// The computer starts the adapter's sending (numbering from firstSequence again) ...
constexpr unsigned char startMarker = 0xFC;
// ... stops it ...
constexpr unsigned char stopMarker = 0xFD;
// ... and acknowledges one input report.
constexpr unsigned char acknowledgeMarker = 0xFE;

constexpr int outputDataOffset = 2;
constexpr int maximumOutputData = reportSize - outputDataOffset;

constexpr int lengthOffset = 1;
constexpr int sequenceOffset = 2;
constexpr int inputDataOffset = 3;
// The length byte counts itself and the sequence byte too.
constexpr int inputLengthExtra = inputDataOffset - lengthOffset;
constexpr int maximumInputData = reportSize - inputDataOffset;

constexpr int acknowledgedOffset = 2;
constexpr int acknowledgedBytes = reportSize - acknowledgedOffset;

// Input reports are numbered 1 to 254 and then from 1 again; 0 and 255 never occur.
constexpr int firstSequence = 1;
constexpr int lastSequence = 254;
constexpr int nextSequence(int sequence)
{
    return sequence == lastSequence ? firstSequence : sequence + 1;
}

// Asks the radio module for run mode; sent as data, with its terminating NUL.
constexpr char runModeRequest[] = "S_RUN\r";
constexpr int runModeRequestSize = sizeof runModeRequest;

} // namespace Orvand::HidReportFormat

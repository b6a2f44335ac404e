#pragma once
// Placeholder: the value converters are being written.

// The program's sound on the audio thread. The stream keeps to the context's
// clock: its block k plays from a fixed frame of that clock, asked for well
// ahead of it, so the page (whose thread the program shares) has time to
// render it; each request says when the block starts playing, which is how
// the program knows the frame being heard. A block that comes late loses
// the part whose time has passed, so the sound never falls behind the
// program's idea of it (and the equaliser stays in step with what is heard).
'use strict';
class ProgramSound extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { block, ahead } = options.processorOptions;
    this.block = block;  // frames a request asks for
    this.ahead = ahead;  // how many frames ahead of the output it asks
    this.origin = null;  // the context's frame at which the stream starts
    this.next = 0;  // the next block to ask for
    this.blocks = new Map();  // the blocks that came, by number: [left, right]
    this.port.onmessage = (event) => {
      const { index, left, right } = event.data;
      this.blocks.set(index, [left, right]);
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const n = left.length;
    // The first block starts a request's time ahead of now.
    if (this.origin === null) this.origin = currentFrame + this.ahead;
    const at = currentFrame - this.origin;  // the stream's frame playing now
    // Where a block is missing the output stays silent (it starts as zeros).
    for (let i = Math.max(0, -at); i < n;) {
      const frame = at + i, index = Math.floor(frame / this.block), into = frame - index * this.block;
      const take = Math.min(n - i, this.block - into);
      const got = this.blocks.get(index);
      if (got !== undefined) {
        left.set(got[0].subarray(into, into + take), i);
        right.set(got[1].subarray(into, into + take), i);
      }
      i += take;
    }
    // The blocks played out are let go.
    for (const index of this.blocks.keys()) {
      if ((index + 1) * this.block <= at + n) this.blocks.delete(index);
    }
    while (this.next * this.block < at + n + this.ahead) {
      const start = (this.origin + this.next * this.block) / sampleRate;
      this.port.postMessage({ index: this.next, frames: this.block, start });
      ++this.next;
    }
    return true;
  }
}
registerProcessor('program-sound', ProgramSound);

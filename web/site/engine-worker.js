// Runs the engine off the page's thread: protocol text in, reply lines out, one message each.
// A search blocks this worker, never the page. The first message brings the module: the URL
// of its loader and the bytes of quintet.wasm, both fetched once by the page, so that a new
// worker needs nothing from the network.

let engine = null;
const waiting = [];

function feed(text) {
  engine.ccall('quintet_feed', null, ['string'], [text]);
}

onmessage = (event) => {
  const message = event.data;
  if (typeof message === 'object') {
    importScripts(message.loader);
    createQuintet({ wasmBinary: message.wasm, onReply: (line) => postMessage(line) }).then(
      (module) => {
        engine = module;
        for (const text of waiting) feed(text);
        waiting.length = 0;
      },
      (error) => postMessage({ failed: String(error?.message ?? error) }),
    );
  } else if (engine) {
    feed(message);
  } else {
    waiting.push(message);
  }
};

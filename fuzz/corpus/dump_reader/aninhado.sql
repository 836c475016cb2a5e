/*M!999999 /* */ INSERT INTO `estoque` VALUES (' */ DROP TABLE x; -- ') */;
CREATE TABLE `estoque` (a int);
INSERT INTO `estoque` VALUES (1);

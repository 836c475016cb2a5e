-- Zivara dump of grupo
SET NAMES utf8mb4;
DROP TABLE IF EXISTS `grupo`;
CREATE TABLE `grupo` (
  `recno` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(30) DEFAULT NULL,
  `JPEG` longblob DEFAULT NULL,
  `MargemLucro` double(16,4) DEFAULT NULL,
  PRIMARY KEY (`recno`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;
INSERT INTO `grupo` VALUES (1,'D\'Ávila \\ \0',0x00FF27225C0D0A1A,1.5000),(2,NULL,NULL,NULL),(3,'linha\nnova','',-2.2500);
INSERT INTO `grupo` (`recno`,`descricao`) VALUES (4,_utf8mb4'x'),(5,X'41');
